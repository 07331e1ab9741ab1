#pragma once

#include <QMap>

#include "platform/registry/Registry.h"

namespace qzn::test {

// A value with exactly these bytes, as another program may have stored it.
inline RegValue raw(RegType type, const QByteArray& data) {
    RegValue v;
    v.type = type;
    v.data = data;
    return v;
}

// An in-memory registry with the store's naming rules, and switches to refuse writes.
class MemoryRegistry : public Registry {
public:
    bool refuseWrites = false;

    long createKey(RegRoot root, const QString& path) override;
    bool keyExists(RegRoot root, const QString& path) override;
    long queryValue(RegRoot root, const QString& path, const QString& name, RegValue& out) override;
    long setValue(RegRoot root, const QString& path, const QString& name,
                  const RegValue& value) override;
    long deleteValue(RegRoot root, const QString& path, const QString& name) override;
    long deleteKey(RegRoot root, const QString& path) override;

private:
    static QString keyId(RegRoot root, const QString& path);
    QMap<QString, QMap<QString, RegValue>> keys_;  // by folded key id, then folded value name
};

}  // namespace qzn::test
