#pragma once
// The designer's properties: of the selected object (text, font, alignment,
// frame, place and size), of the selected band (name, height, query, group
// condition, page breaks), or with nothing selected of the report (title,
// queries, variables).
#include "designCanvas.h"

#include <QWidget>

class QFormLayout;

namespace tav::report {

class PropertyPanel final : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget* parent = nullptr);
    void show(ReportTemplate* design, Selection selection);

signals:
    // A property changed; `what` names it, so that typing into one field makes one undo step.
    void changed(const QString& what);

private:
    void clearForm();
    void objectForm(const ReportObject& o);
    void textRows(const ReportObject& o);
    void frameRows(const ReportObject& o);
    void bandForm(const Band& b);
    void reportForm();
    QWidget* geometryEditor(const ReportObject& o, int part);
    // The selected object and band, looked up anew for every edit: the
    // design's lists may be copied behind a reference kept since the form was made.
    ReportObject& object();
    Band& band();

    ReportTemplate* design = nullptr;
    Selection selected;
    QFormLayout* form = nullptr;
};

} // namespace tav::report
