/*
 * Hands the command line to runMain and exits with its result.
 */
#include "app/tilewrightapplication.h"

int main(int argc, char *argv[])
{
    return Tilewright::runMain(argc, argv);
}
