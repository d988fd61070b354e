/*
 * Answers with nothing where the build has no X11: resources stay empty, margins zero, geometry
 * absent and events without news, while requests do nothing, so callers of x11window.h still link.
 */
#include "platform/x11window.h"

TX11Resources::TX11Resources(bool /*ask*/)
{
}

TX11Resources::~TX11Resources() = default;

TX11Window::TX11Window(const QWidget& window) : FWindow(window)
{
}

void TX11Window::TellFixed() const
{
}

QMargins TX11Window::ManagerMargins() const
{
    return {};
}

std::optional<QRect> TX11Window::Shown() const
{
    return std::nullopt;
}

void TX11Window::AskUnfixed() const
{
}

void TX11Window::Place(const QRect& /*geometry*/) const
{
}

TX11Window::TNews TX11Window::Read(const QByteArray& /*eventType*/, const void* /*message*/, QSize& /*rootSize*/) const
{
    return TNews::None;
}
