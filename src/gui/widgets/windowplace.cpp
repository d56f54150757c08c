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

#include <algorithm>

namespace morvel {

namespace {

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
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Keep() { settings_.setValue(key_, window_->saveGeometry()); }

    void KeepWithinLimits()
    {
        window_->resize(window_->size().expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize()));
    }

    void OpenBesideNeighbour()
    {
        QList<QRect> open;
        QSize frame;
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            if (other == window_ || !other->isVisible() || !other->isWindow() || other->windowType() == Qt::ToolTip
                || other->windowType() == Qt::Popup)
                continue;
            open << other->frameGeometry();
            frame = other->frameGeometry().size() - other->size();
        }
        if (open.isEmpty())
            return;
        const QWidget* near = neighbour_ && neighbour_->isVisible() ? neighbour_.data() : nullptr;
        const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        // The window's own frame is not known before it is first shown; that
        // of another window stands in for it. A window laid out by its layout
        // may not have its size yet.
        if (window_->layout())
            window_->layout()->activate();
        const QPoint at = FreePlace(window_->size() + frame, screen->availableGeometry(), open,
                                    near ? near->frameGeometry() : QRect());
        window_->move(at);
    }

    QWidget* const window_;
    const QPointer<const QWidget> neighbour_;
    QSettings settings_;
    const QString key_;
    bool placed_ = false;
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
