#pragma once
// The names a report's expressions find besides the rows of their band: the
// report's variables, each an expression worked out when it is asked for, and
// the system variables of the page being made.
#include "scriptContext.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace tav::script {
class Expression;
}

namespace tav::report {

// Stands in a text for the number of pages until the last page is made.
inline const QString totalPagesMark = QStringLiteral("\uE000TotalPages\uE001");

// The report's variables by name; one that refers to itself is an error, not a hang.
class VariableScope final : public script::Scope {
public:
    VariableScope(script::Context& c, const QLocale& l) : context(c), locale(l) {}
    void set(const QString& name, const QString& expression) {
        const QString key = name.toUpper();
        auto found = std::find_if(vars.begin(), vars.end(), [&](const Var& v) { return v.key == key; });
        if (found == vars.end()) vars.push_back({key, name, expression, {}, false});
        else *found = {key, name, expression, {}, false};
    }
    bool findName(const QString& name, QVariant& value) override;

private:
    struct Var {
        QString key, name, expression;
        std::shared_ptr<script::Expression> parsed;
        bool busy;
    };
    script::Context& context;
    const QLocale& locale;
    std::vector<Var> vars;
};

// PAGE, TOTALPAGES and LINE of the page and band being made.
class SystemScope final : public script::Scope {
public:
    bool findName(const QString& name, QVariant& value) override {
        const QString key = name.toUpper();
        if (key == QLatin1String("PAGE") || key == QLatin1String("PAGE#")) value = page;
        else if (key == QLatin1String("TOTALPAGES")) value = totalPagesMark;
        else if (key == QLatin1String("LINE") || key == QLatin1String("LINE#")) value = line;
        else return false;
        return true;
    }
    int page = 0;
    int line = 0;
};

} // namespace tav::report
