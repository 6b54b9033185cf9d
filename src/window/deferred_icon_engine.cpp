// SPDX-License-Identifier: GPL-3.0-or-later
#include "deferred_icon_engine.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

namespace zeltra {

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> load)
    : shared_(std::make_shared<Shared>(Shared{std::move(load), std::nullopt}))
{
}

DeferredIconEngine::DeferredIconEngine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

const QIcon& DeferredIconEngine::Icon()
{
    if (!shared_->icon) {
        shared_->icon = shared_->load();
    }
    return *shared_->icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().pixmap(size, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return Icon().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return Icon().availableSizes(mode, state);
}

QIconEngine* DeferredIconEngine::clone() const
{
    return new DeferredIconEngine(shared_);
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

} // namespace zeltra
