#pragma once
// Expected-text helpers shared by the site builders' tests (prefix "KXTST").

#include <string>
#include <vector>

#include "seams/site_state.h"

namespace vantrel::test_support {

// The prologue and body line of every navigation page of the prefix "KXTST".
inline const std::string kBodyPageHead =
    R"page(<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<head>
<meta http-equiv="Content-Type" content="text/html;charset=utf-8" >
<meta name="GENERATOR" content="Korvex (Durnsey)">
<title>KXTST</title>
</head>

<body background="KXTSTback.gif" bgcolor="#FFFFFF" text="#000000" link="#3366FF" vlink="#9900FF" alink="#000066">
)page";

// The head of every table page of the prefix "KXTST", up to the title cell.
inline const std::string kTablePageHead =
    kBodyPageHead + "<TABLE border=4 cellPadding=0 cellSpacing=1 width=\"805\">\n<TR>\n";

// Fills iMonth and lYear with twelve months, newest first, starting at |month|/|year|.
inline void SetMonths(SiteState& state, int month, int year) {
  for (std::size_t i = 1; i <= 12; ++i) {
    state.iMonth[i] = static_cast<std::int16_t>(month);
    state.lYear[i] = year;
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
}

// The whole table page that SaveArray writes for the prefix "KXTST" prepared at
// 03/07/2026 14:05, from literal headers and cells; "\n" line ends.
inline std::string TablePageText(const std::string& title, const std::vector<std::string>& head,
                                 const std::vector<std::vector<std::string>>& rows) {
  std::string page = kTablePageHead;
  page += "<TD align=center bgColor=\"#FFFFCC\" colspan=\"" + std::to_string(head.size()) + "\">\n";
  page += "<p align=\"center\">" + title + "   (Prepared 03/07/2026 14:05)</TD>\n</TR>\n<TR>\n";
  for (const auto& h : head) page += "<TD align=center bgColor=\"#eeeeee\">" + h + "</TD>\n";
  page += "</TR>\n";
  for (const auto& row : rows) {
    page += "<TR>\n";
    for (const auto& cell : row)
      page +=
          "<TD align=\"CENTER\" bgcolor=\"#FFFFCC\"><font size=\"2\">" + cell + "</font></TD>\n";
    page += "</TR>\n";
  }
  page += "</TABLE>\n</BODY>\n</HTML>\n";
  return page;
}

}  // namespace vantrel::test_support
