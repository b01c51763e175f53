#pragma once
#include <string>
#include <vector>

namespace Pexor::App {
int RunCommand(const std::vector<std::string>& args);

int RunRoutesCommand(const std::vector<std::string>& args);
}  // namespace Pexor::App
