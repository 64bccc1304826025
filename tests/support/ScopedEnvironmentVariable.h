#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace testenv {

// Sets an environment variable for one scope and then puts back what was there
// (or unsets it), so a test that points PULSE_SERVER elsewhere leaves the
// tests after it in the same process talking to the session's server.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name), hadValue_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name_, value);
    }
    ~ScopedEnvironmentVariable()
    {
        if (hadValue_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    bool hadValue_;
    QByteArray old_;
};

} // namespace testenv
