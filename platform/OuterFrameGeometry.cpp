#include "OuterFrameGeometry.h"

#include <QEvent>
#include <QWidget>

OuterFrameGeometry::OuterFrameGeometry(QWidget* window, QRect outer)
    : QObject(window), window_(window), outer_(outer)
{
    window_->move(outer_.topLeft());
    window_->resize(outer_.size());
    window_->installEventFilter(this);
}

bool OuterFrameGeometry::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Move)
        apply();
    return false;
}

void OuterFrameGeometry::apply()
{
    const QSize margins = window_->frameGeometry().size() - window_->geometry().size();
    if (margins == appliedMargins_)
        return;
    appliedMargins_ = margins;
    window_->resize(outer_.size() - margins);
    window_->move(outer_.topLeft());
}
