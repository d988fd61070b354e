// The floor window as a program of its own, for the start-up benchmark.

#include <QWidget>
#include <cstdlib>
#include <memory>

#include "floorwindow.h"
#include "platform/startup.h"

int main(int argc, char* argv[])
{
    // Started as the program starts, so only the windows differ.
    TStartUp start(argc, argv);
    if (!start.Problem().isEmpty())
        return start.Refuse();
    int status = EXIT_FAILURE;
    {
        const std::unique_ptr<QWidget> window(MakeFloorWindow());
        status = start.Run(*window);
    }
    return start.End(status);
}
