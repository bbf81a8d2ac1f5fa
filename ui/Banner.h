#pragma once

#include <QWidget>

namespace quillon::ui {

// The product banner of the progress and message windows: the program's name and version on a
// band of colour, drawn rather than read from a picture, so it is sharp at any scale.
class Banner final : public QWidget {
public:
    explicit Banner(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillon::ui
