// The game. Until the runtime loop lands this only parses its command line.
#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Zerk: an online multiplayer first-person shooter"};
    app.set_version_flag("--version", "zerk 0.1.0");
    CLI11_PARSE(app, argc, argv);
    return 0;
}
