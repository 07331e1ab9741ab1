#include "widgets/DeferredIconStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <functional>
#include <memory>

namespace qzn {

namespace {

// An icon that `make` gives when it is first drawn or measured; its copies share the one made.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : shared_(std::make_shared<Shared>()) {
        shared_->make = std::move(make);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Widgets ask while they lay out; the style always has a picture for its standard icons.
    bool isNull() override { return shared_->made && shared_->icon.isNull(); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }

private:
    struct Shared {
        std::function<QIcon()> make;
        QIcon icon;
        bool made = false;
    };

    const QIcon& icon() {
        if (!shared_->made) {
            shared_->icon = shared_->make();
            shared_->made = true;
            shared_->make = nullptr;
        }
        return shared_->icon;
    }

    std::shared_ptr<Shared> shared_;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // An option is the caller's own and lives only as long as this call.
    if (option) return QProxyStyle::standardIcon(standardIcon, option, widget);
    QPointer<QStyle> base = baseStyle();
    QPointer<const QWidget> asking = widget;
    return QIcon(new DeferredIconEngine([base, asking, standardIcon] {
        return base ? base->standardIcon(standardIcon, nullptr, asking.data()) : QIcon();
    }));
}

}  // namespace qzn
