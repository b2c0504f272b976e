/*
 * Runs quintaroMain with empty hooks; its result is the exit code.
 */
#include "app/app_main.h"

int main(int argc, char *argv[])
{
    return quintaroMain(argc, argv);
}
