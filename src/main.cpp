/*
 * Passes the command line to RunProgram, whose result becomes the exit status.
 */
#include "app/run_driver.h"

int main(int argc, char** argv) { return quenlix::RunProgram(argc, argv); }
