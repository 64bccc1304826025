#pragma once

#include <QString>

#include <unicode/uversion.h>

#include <memory>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

// Orders application names the way a person reads a list: by the current
// locale's rules, ignoring letter case (accents still count).
class NameCollator {
public:
    NameCollator();
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    // True when `a` sorts strictly before `b`.
    bool less(const QString& a, const QString& b) const;

private:
    std::unique_ptr<icu::Collator> collator_;
};
