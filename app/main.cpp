/*
 * Passes the arguments after argv[0] to RunCommand, whose result becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Pexor::App::RunCommand(args);
}
