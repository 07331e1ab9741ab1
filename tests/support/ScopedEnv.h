#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qzn::test {

// One environment variable for the length of a scope: what it held before, or that it was
// not set at all, comes back when the scope ends, also when a failed ASSERT leaves early.
class ScopedEnv {
public:
    // Remembers the variable and leaves it as it is, for set() and unset() to change.
    explicit ScopedEnv(const char* name)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {}
    ScopedEnv(const char* name, const QByteArray& value) : ScopedEnv(name) { set(value); }
    ~ScopedEnv() { had_ ? set(old_) : unset(); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const QByteArray& value) { qputenv(name_.constData(), value); }
    void unset() { qunsetenv(name_.constData()); }

private:
    QByteArray name_;
    QByteArray old_;
    bool had_;
};

}  // namespace qzn::test
