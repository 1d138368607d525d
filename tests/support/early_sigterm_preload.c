/* Loaded into the program with LD_PRELOAD by the service tests: asks it to stop while the
   libraries are still being initialised, before main() and before any static object of the
   program exists. A program that has not blocked the signal by then dies of it. */
#include <signal.h>

__attribute__((constructor)) static void AskToStopEarly(void) { raise(SIGTERM); }
