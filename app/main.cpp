/*
 * Starts up, sets the language and accessibility, then runs the one window and returns what ending
 * start-up makes of its status.
 */
#include <cstdlib>

#include "accessible/accessible.h"
#include "platform/page.h"
#include "platform/screenreaders.h"
#include "platform/startup.h"
#include "ui/form1.h"
#include "ui/language.h"

int main(int argc, char* argv[])
{
    TStartUp start(argc, argv);
    if (!start.Problem().isEmpty())
        return start.Refuse();
    const TLanguage language;
    Page::SpeakIn(language.Name());
    const TAccessibleFactory accessibility;
    // Stands if the form was not created, since Run is then skipped.
    int status = EXIT_FAILURE;
    {
        // Scoped so the form is destroyed before End runs.
        TForm1 Form1;
        ForwardNews(Form1);
        if (Form1.Created())
            status = start.Run(Form1);
    }
    return start.End(status);
}
