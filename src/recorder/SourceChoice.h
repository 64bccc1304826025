#pragma once

#include <QString>

// One entry of the source menu: the source's id and the label it is shown by.
struct SourceChoice {
    QString id;
    QString label;
    friend bool operator==(const SourceChoice&, const SourceChoice&) = default;
};
