// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>
#include <optional>

namespace zeltra {

// An icon that is made only when it is first drawn or measured: load gives
// the real icon then. For icons that may never be shown, whose making costs
// time at start-up (reading an image file makes Qt load every image format
// plugin it has).
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> load);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    // The real icon, made at the first call; copies share it.
    struct Shared {
        std::function<QIcon()> load;
        std::optional<QIcon> icon;
    };

    explicit DeferredIconEngine(std::shared_ptr<Shared> shared);
    const QIcon& Icon();

    std::shared_ptr<Shared> shared_;
};

} // namespace zeltra
