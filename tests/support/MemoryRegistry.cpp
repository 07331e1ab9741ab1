/*
 * Keeps registry keys in memory as a map from a normalized key id to a map of case-folded value
 * names, so every lookup, write and delete first turns the root and path into that id with keyId.
 * While refuseWrites is set, key creation, writes and deletes return AccessDenied and change
 * nothing; queryValue and keyExists never check it.
 */
#include "support/MemoryRegistry.h"

namespace qzn::test {

// The id ignores case, turns a software\wow6432node part into software and drops trailing
// backslashes, then puts the root's number before a colon: "SOFTWARE\Wow6432Node\X\" and
// "software\x" under one root give the same id.
QString MemoryRegistry::keyId(RegRoot root, const QString& path) {
    QString p = path.toCaseFolded();
    p.replace(QStringLiteral("software\\wow6432node"), QStringLiteral("software"));
    while (p.endsWith(u'\\')) p.chop(1);
    return QString::number(static_cast<quint32>(root)) + u':' + p;
}

long MemoryRegistry::createKey(RegRoot root, const QString& path) {
    if (refuseWrites) return RegResult::AccessDenied;
    // Every ancestor is made too, as an empty value map; keys_[...] inserts only where absent, so
    // an existing key keeps its values, and the empty parts that doubled backslashes leave are
    // skipped.
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    QString sofar;
    for (const QString& part : parts) {
        sofar += (sofar.isEmpty() ? QString() : QStringLiteral("\\")) + part;
        keys_[keyId(root, sofar)];
    }
    return RegResult::Success;
}

bool MemoryRegistry::keyExists(RegRoot root, const QString& path) {
    return keys_.contains(keyId(root, path));
}

long MemoryRegistry::queryValue(RegRoot root, const QString& path, const QString& name,
                                RegValue& out) {
    auto key = keys_.constFind(keyId(root, path));
    if (key == keys_.constEnd()) return RegResult::NotFound;
    auto value = key->constFind(name.toCaseFolded());
    if (value == key->constEnd()) return RegResult::NotFound;
    out = *value;
    return RegResult::Success;
}

long MemoryRegistry::setValue(RegRoot root, const QString& path, const QString& name,
                              const RegValue& value) {
    if (refuseWrites) return RegResult::AccessDenied;
    auto key = keys_.find(keyId(root, path));
    // A value can only go under a key that already exists; setValue never creates the key.
    if (key == keys_.end()) return RegResult::NotFound;
    (*key)[name.toCaseFolded()] = value;
    return RegResult::Success;
}

long MemoryRegistry::deleteValue(RegRoot root, const QString& path, const QString& name) {
    if (refuseWrites) return RegResult::AccessDenied;
    auto key = keys_.find(keyId(root, path));
    if (key == keys_.end() || !key->remove(name.toCaseFolded())) return RegResult::NotFound;
    return RegResult::Success;
}

long MemoryRegistry::deleteKey(RegRoot root, const QString& path) {
    if (refuseWrites) return RegResult::AccessDenied;
    const QString id = keyId(root, path);
    if (!keys_.contains(id)) return RegResult::NotFound;
    // A key with subkeys is refused with AccessDenied and kept; because the id starts with the
    // root, only subkeys under the same root count.
    for (auto it = keys_.cbegin(); it != keys_.cend(); ++it)
        if (it.key().startsWith(id + u'\\')) return RegResult::AccessDenied;
    keys_.remove(id);
    return RegResult::Success;
}

}  // namespace qzn::test
