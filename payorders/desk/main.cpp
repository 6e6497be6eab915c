// payorders: the payment-order desk. Every list file named on the command line is opened in a
// window of its own at the start.
#include <cstdio>
#include <string>

#include "payorders/desk/deskapp.h"
#include "platform/terminal/terminal.h"

int main(int argc, char** argv) {
    std::string error;
    auto backend = term::openTerminal(&error);
    if (!backend) {
        std::fprintf(stderr, "payorders: %s\n", error.c_str());
        return 1;
    }
    {
        orders::OrderDeskApp app(*backend);
        for (int i = 1; i < argc; ++i) app.openList(argv[i]);
        app.run();
    }
    return 0;
}
