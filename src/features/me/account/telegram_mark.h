#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Telegram's paper-plane mark in its blue, painted at the size of the item (a 24-unit design
// scaled to the width): brand marks are drawn, not loaded as files.
class TelegramMark : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TelegramMark(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
