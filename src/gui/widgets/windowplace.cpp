// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/windowplace.h"

#include "utils/settings.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace morvel {

namespace {

bool IsOpenWindow(const QWidget* widget)
{
    return widget->isVisible() && widget->isWindow() && widget->windowType() != Qt::ToolTip
        && widget->windowType() != Qt::Popup;
}

// How far the window manager's frame (title bar and borders) reaches beyond
// the window, as it framed the given window; none before it is framed.
QMargins FrameAround(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// A window's own frame is known only once the window manager has framed it;
// until then that of a framed window of the program stands in, the
// neighbour's first.
QMargins FrameOfOthers(const QWidget* window, const QWidget* neighbour)
{
    QList<const QWidget*> others;
    if (neighbour)
        others << neighbour;
    for (const QWidget* other : QApplication::topLevelWidgets())
        others << other;
    for (const QWidget* other : others) {
        if (other != window && IsOpenWindow(other) && !FrameAround(other).isNull())
            return FrameAround(other);
    }
    return {};
}

class WindowPlace final : public QObject {
public:
    WindowPlace(QWidget* window, const QWidget* neighbour)
        : QObject(window),
          window_(window),
          neighbour_(neighbour),
          settings_(AppSettings()),
          key_(QStringLiteral("windows/%1").arg(window->objectName()))
    {
        const QByteArray kept = settings_.value(key_).toByteArray();
        placed_ = !kept.isEmpty() && window->restoreGeometry(kept);
        if (placed_)
            KeepWithinLimits();
        else if (!neighbour && !window->testAttribute(Qt::WA_WState_Created))
            OpenInScreenCorner();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == framed_ && event->type() == QEvent::Expose)
            MendForFrame();
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!placed_)
                OpenBesideNeighbour();
            placed_ = true;
            Keep();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (window_->isVisible())
                Keep();
            break;
        case QEvent::Hide:
            Keep();
            StopWatchingFrame();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // On X11 the kept geometry holds the frame's place beside the window's;
    // restoreGeometry() keeps the title bar within the screen's free area.
    void Keep() { settings_.setValue(key_, window_->saveGeometry()); }

    void KeepWithinLimits()
    {
        window_->resize(window_->size().expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize()));
    }

    // The first window, the main window, leaves the rest of the screen to the
    // others. A place given before the window exists is its frame's: the
    // window manager puts the frame's corner there.
    void OpenInScreenCorner()
    {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            window_->move(screen->availableGeometry().topLeft());
            placed_ = true;
        }
    }

    void OpenBesideNeighbour()
    {
        QList<QRect> open;
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other != window_ && IsOpenWindow(other))
                open << other->frameGeometry();
        }
        if (open.isEmpty())
            return;
        const QWidget* near = neighbour_ && neighbour_->isVisible() ? neighbour_.data() : nullptr;
        const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // A window laid out by its layout may not have its size yet.
        if (window_->layout())
            window_->layout()->activate();
        const QMargins frame = FrameOfOthers(window_, near);
        frameAt_ = FreePlace(window_->size().grownBy(frame), screen->availableGeometry(), open,
                             near ? near->frameGeometry() : QRect());
        // The window exists now, so a place given is the window's own, inside
        // the frame, which the window manager then draws around it.
        window_->move(frameAt_ + QPoint(frame.left(), frame.top()));
        framed_ = window_->windowHandle();
        if (framed_)
            framed_->installEventFilter(this);
    }

    // Once shown the window has its own frame: where it differs from the one
    // that stood in for it, the window moves so that its frame is where the
    // rule put it. A frame not known yet is left as it is rather than taken
    // for none, which would lift the title bar by its own height.
    void MendForFrame()
    {
        const bool known = !framed_->frameMargins().isNull();
        const QPoint frameNow = framed_->frameGeometry().topLeft();
        StopWatchingFrame();
        if (known && frameNow != frameAt_)
            window_->move(window_->pos() + frameAt_ - frameNow);
        Keep();
    }

    void StopWatchingFrame()
    {
        if (framed_)
            framed_->removeEventFilter(this);
        framed_ = nullptr;
    }

    QWidget* const window_;
    const QPointer<const QWidget> neighbour_;
    QSettings settings_;
    const QString key_;
    bool placed_ = false;
    // Until the window's first appearance: where its frame belongs.
    QPointer<QWindow> framed_;
    QPoint frameAt_;
};

// The window's edges along one axis, where the least covered place of a
// window of that extent lies: at a screen edge, or with an edge of the
// window on an edge of another.
QList<int> EdgePlaces(int screenStart, int screenEnd, int extent, const QList<QPair<int, int>>& others)
{
    QList<int> places{screenStart, screenEnd + 1 - extent};
    for (const auto& [start, end] : others)
        places << start << end + 1 << start - extent << end + 1 - extent;
    return places;
}

} // namespace

void RememberWindowPlace(QWidget* window, const QWidget* neighbour)
{
    new WindowPlace(window, neighbour);
}

QPoint FreePlace(const QSize& outer, const QRect& screen, const QList<QRect>& open, const QRect& neighbour)
{
    QList<QRect> around;
    if (neighbour.isValid())
        around << neighbour;
    around << open;
    QList<QPoint> candidates;
    for (const QRect& other : around) {
        candidates << QPoint(other.right() + 1, other.top()) << QPoint(other.left() - outer.width(), other.top())
                   << QPoint(other.left(), other.bottom() + 1) << QPoint(other.left(), other.top() - outer.height());
    }
    candidates << screen.topLeft() << QPoint(screen.right() + 1 - outer.width(), screen.top())
               << QPoint(screen.left(), screen.bottom() + 1 - outer.height())
               << QPoint(screen.right() + 1 - outer.width(), screen.bottom() + 1 - outer.height());
    // Between these places the covered area changes in proportion along
    // each axis, so that the least covered place on the screen is one of them.
    QList<QPair<int, int>> across, down;
    for (const QRect& other : open) {
        across << qMakePair(other.left(), other.right());
        down << qMakePair(other.top(), other.bottom());
    }
    const QList<int> lefts = EdgePlaces(screen.left(), screen.right(), outer.width(), across);
    const QList<int> tops = EdgePlaces(screen.top(), screen.bottom(), outer.height(), down);
    for (int top : tops) {
        for (int left : lefts)
            candidates << QPoint(left, top);
    }

    QPoint best;
    qint64 least = -1;
    for (QPoint at : candidates) {
        // Inside the screen as far as the window fits; its top left corner
        // stays on the screen in any case.
        at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - outer.width())));
        at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - outer.height())));
        const QRect place(at, outer);
        qint64 covered = 0;
        for (const QRect& other : open) {
            const QRect both = place.intersected(other);
            if (!both.isEmpty())
                covered += qint64(both.width()) * both.height();
        }
        if (least < 0 || covered < least) {
            least = covered;
            best = at;
        }
    }
    return best;
}

} // namespace morvel
