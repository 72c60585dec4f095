// orvanta-defaults: reads and writes the application's user settings from outside, as the
// system's defaults tool does on the Mac.
//
//   orvanta-defaults read [KEY]
//   orvanta-defaults write KEY JSON-VALUE
//   orvanta-defaults delete KEY
#include "posix/json_file_settings.h"
#include "posix/xdg_paths.h"

#include <cstdio>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: orvanta-defaults read [KEY]\n"
                 "       orvanta-defaults write KEY JSON-VALUE   (for example: write BaseURL '\"https://w.example\"')\n"
                 "       orvanta-defaults delete KEY\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using orvanta::posix::JsonFileSettings;
    if (argc < 2) return usage();
    const std::string command = argv[1];
    JsonFileSettings store(orvanta::posix::xdg::settingsFile());

    if (command == "read" && argc <= 3) {
        // An unreadable file is not an empty one: printing nothing stored would hide it.
        if (const std::string problem = store.problem(); !problem.empty()) {
            std::fprintf(stderr, "orvanta-defaults: cannot read %s: %s\n", store.file().c_str(), problem.c_str());
            return 1;
        }
        if (argc == 2) {
            std::printf("%s\n", store.snapshot().dump(2).c_str());
            return 0;
        }
        const auto value = store.read(argv[2]);
        if (!value) {
            std::fprintf(stderr, "orvanta-defaults: the key \"%s\" is not set\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", value->dump(2).c_str());
        return 0;
    }
    if (command == "write" && argc == 4) {
        // Nested no deeper than the settings file may be, or the file could not be read back.
        const auto value = JsonFileSettings::parseValue(argv[3]);
        if (!value) {
            std::fprintf(stderr,
                         "orvanta-defaults: the value is not JSON, or nested more than %d levels deep: %s\n"
                         "(a text needs quotes inside the shell's quotes, for example '\"text\"'); nothing was "
                         "changed\n",
                         JsonFileSettings::maxDepth - 1, argv[3]);
            return 2;
        }
        if (!store.write(argv[2], *value)) {
            std::fprintf(stderr, "orvanta-defaults: cannot write %s: %s; nothing was changed\n", store.file().c_str(),
                         store.failure().c_str());
            return 1;
        }
        return 0;
    }
    if (command == "delete" && argc == 3) {
        if (!store.remove(argv[2])) {
            std::fprintf(stderr, "orvanta-defaults: cannot write %s: %s; nothing was changed\n", store.file().c_str(),
                         store.failure().c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
