/*
 * Connects to a drive system's arrival and removal signals and appends one text entry per event,
 * so a test can compare the order of device events; take() returns the entries gathered so far and
 * empties the list.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <utility>

#include "platform/drives/core/DriveSystem.h"

namespace qzn::test {

// Records a drive system's device events as "+E" (arrival of E:) and "-E" (removal).
class DriveEventLog {
public:
    explicit DriveEventLog(DriveSystem& drives) {
        QObject::connect(&drives, &DriveSystem::deviceArrival,
                         [this](int type, int id) { events << describe(u'+', type, id); });
        QObject::connect(&drives, &DriveSystem::deviceRemoveComplete,
                         [this](int type, int id) { events << describe(u'-', type, id); });
    }
    QStringList take() { return std::exchange(events, {}); }
    QStringList events;

private:
    static QString describe(QChar sign, int type, int id) {
        if (type != DeviceBroadcast::Volume) return QStringLiteral("type %1").arg(type);
        // Bit 0 stands for A:, so an arrival with id 4 logs "+C"; an id with several bits set
        // falls through to the mask text.
        for (int bit = 0; bit < 26; ++bit)
            if (id == (1 << bit)) return QString(sign) + QChar(u'A' + bit);
        return QStringLiteral("mask %1").arg(id);
    }
};

}  // namespace qzn::test
