/*
 * Passes the arguments to runMain, whose result becomes the exit status.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return velmor::runMain(argc, argv);
}
