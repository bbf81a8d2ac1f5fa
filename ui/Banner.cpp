/*
 * Paints a horizontal gradient band with the application's title at the left and its major.minor
 * version at the right, both centred vertically. Each paint starts from the widget's current
 * rectangle and font, so nothing is cached that would have to follow a change of size.
 */
#include "ui/Banner.h"

#include "platform/Version.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillon::ui {
namespace {

constexpr int BannerHeight = 44;
constexpr int BannerWidth = 300;
constexpr int TextMargin = 14;

} // namespace

Banner::Banner(QWidget* parent)
    : QWidget(parent) {
    // The width follows the layout while the height stays at the hint's 44, so BannerWidth is only
    // a preference.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString::fromUtf8(platform::ApplicationCaption.data(),
                                        static_cast<int>(platform::ApplicationCaption.size())));
}

QSize Banner::sizeHint() const {
    return {BannerWidth, BannerHeight};
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(rect().topLeft(), rect().topRight());
    band.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
    band.setColorAt(1, QColor(0x3f, 0x7c, 0xb8));
    painter.fillRect(rect(), band);

    // The title scales with the widget's own font: a 10 point font gives a title of 18 points.
    QFont name = font();
    name.setPointSizeF(name.pointSizeF() * 1.8);
    name.setBold(true);
    painter.setFont(name);
    painter.setPen(Qt::white);
    const QString title = QString::fromUtf8(platform::ApplicationTitle.data(),
                                            static_cast<int>(platform::ApplicationTitle.size()));
    const QRect area = rect().adjusted(TextMargin, 0, -TextMargin, 0);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, title);

    QFont version = font();
    painter.setFont(version);
    painter.setPen(QColor(0xdd, 0xe8, 0xf5));
    painter.drawText(
        area, Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("%1.%2").arg(platform::VersionMajor).arg(platform::VersionMinor));
}

} // namespace quillon::ui
