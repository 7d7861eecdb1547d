#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::Options options;
  std::string error;
  if (!app::parseOptions(args, options, error)) {
    std::cerr << "stuntyard: " << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << app::usageText();
    return 0;
  }
  return app::run(options);
}
