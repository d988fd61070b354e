#include "platform/screenreaders.h"

// AT-SPI speaks the news object's own events; a value change of the window
// would be taken for a value the window lacks, and warned of.
const bool NewsIsWindowValue = false;

void TellScreenReaders(QWidget& /*window*/, const QString& /*news*/)
{
}
