/*
 * Fixed word lists from which the generator builds its text cells. Entries are chosen by index, so
 * adding, removing or reordering them changes what a given seed produces.
 */
#pragma once
// Made-up names for the sample data: places, people, agencies. None is a real centre's.

namespace korvex_sample::words {

// AddStations walks this list in order from a random start and wraps after the 36th entry.
// CodeLetters takes the first three letters of an entry for the station code, so "Smith & Jones
// Ranch" gives "SMI".
inline constexpr const char* kPlaces[] = {
    "Bear Creek",         "Cedar Flat",      "Elk Ridge",   "Pine Butte",    "Willow Springs",
    "Juniper Gulch",      "Sage Hollow",     "Rock Canyon", "Aspen Meadow",  "Coyote Wash",
    "Lone Pine",          "Eagle Point",     "Deer Lake",   "Fox Hill",      "Hawk Mountain",
    "Otter Bend",         "Red Bluff",       "Quail Run",   "Bitter Root",   "Cougar Peak",
    "Badger Flat",        "Crane Prairie",   "Dry Gulch",   "Grizzly Ridge", "Horse Heaven",
    "Indian Ford",        "Lava Butte",      "Mill Creek",  "North Fork",    "Owl Hollow",
    "Pole Creek",         "Rattlesnake Bar", "Sheep Rock",  "Tumalo Falls",  "Wolf Gap",
    "Smith & Jones Ranch"};

inline constexpr const char* kRoads[] = {"Hwy 20",       "Hwy 97",      "Forest Rd 4600",
                                         "County Rd 12", "Old Mill Rd", "Canyon Loop",
                                         "Ridge Rd",     "I-84"};

inline constexpr const char* kPeople[] = {"J. Alder",   "M. Birch",  "R. Cortez", "S. Dunn",
                                          "K. Ellis",   "T. Farrow", "L. Garner", "P. Hale",
                                          "A. Iverson", "D. Jansen", "C. Kowal",  "B. Lindqvist"};

// "DM-FOR" stands twice on purpose of weight: a uniform pick over the five entries returns it two
// times in five.
inline constexpr const char* kAgencies[] = {"DM-FOR", "DM-FOR", "DM-RAN", "DM-STA", "DM-CTY"};

inline constexpr const char* kComputers[] = {"DISPATCH1", "DISPATCH2", "DISPATCH3", "FMO-LAPTOP"};

}  // namespace korvex_sample::words
