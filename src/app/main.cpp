#include <csignal>
#include <exception>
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
  // Past a file-size limit a write fails with EFBIG and is reported like any
  // failed write, instead of the signal ending the game without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return app::run(options);
  } catch (const std::exception& e) {
    std::cerr << "stuntyard: stopped by an unexpected error: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "stuntyard: stopped by an unexpected error\n";
  }
  return 3;
}
