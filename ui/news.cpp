#include "ui/news.h"

#include "ui/accessible.h"

TNews::TNews(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleFactory();
    hide();
}

void TNews::Tell(const QString& news)
{
    FLatest = news;
    NotifyNewsTold(this);
}
