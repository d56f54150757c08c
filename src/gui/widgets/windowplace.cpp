// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/windowplace.h"

#include "settings.h"

#include <QEvent>
#include <QGuiApplication>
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
        if (!neighbour_ || !neighbour_->isVisible())
            return;
        const QRect beside = neighbour_->frameGeometry();
        const QScreen* screen = neighbour_->screen() ? neighbour_->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        // The window's own frame is not known before it is first shown; the
        // neighbour's stands in for it.
        const QSize frame = beside.size() - neighbour_->size();
        const QSize outer = window_->size() + frame;
        int left;
        if (beside.right() + outer.width() <= room.right())
            left = beside.right() + 1;
        else if (beside.left() - outer.width() >= room.left())
            left = beside.left() - outer.width();
        else
            left = std::max(room.left(), room.right() + 1 - outer.width());
        const int top = std::max(room.top(), std::min(beside.top(), room.bottom() + 1 - outer.height()));
        window_->move(left, top);
    }

    QWidget* const window_;
    const QPointer<const QWidget> neighbour_;
    QSettings settings_;
    const QString key_;
    bool placed_ = false;
};

} // namespace

void RememberWindowPlace(QWidget* window, const QWidget* neighbour)
{
    new WindowPlace(window, neighbour);
}

} // namespace morvel
