/*
 * Builds a form for whatever the designer has selected, an object, a band or, with no band, the
 * report itself, and writes each edit straight into the template. show rebuilds the whole form
 * from the template each time, and every editor gets its initial value before its signal is
 * connected, so filling the form emits nothing. Each handler looks the selected item up again
 * through object() or band() and then emits changed with a key naming the field, which the
 * designer uses to merge a run of edits to one field into one undo step. The panel keeps a pointer
 * to the template without owning it.
 */
#include "propertyPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QHeaderView>

namespace tav::report {

namespace {

// Spin box in the form's style: one decimal, half-unit steps. The range is set before the value,
// or a value beyond the default range would be clamped; without keyboard tracking the value is
// committed on Enter, focus loss or a step, not on each typed digit.
QDoubleSpinBox* number(QWidget* parent, double value, double min, double max, const QString& suffix) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(min, max);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(suffix);
    box->setValue(value);
    box->setKeyboardTracking(false);
    return box;
}

// Check box with its initial state set before any handler is connected, so setting it emits
// nothing that matters.
QCheckBox* check(QWidget* parent, const QString& text, bool on) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(on);
    return box;
}

} // namespace

// The form layout is the panel's own layout, emptied and refilled by show.
PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent), form(new QFormLayout(this)) {
    setObjectName(QStringLiteral("properties"));
    setMinimumWidth(260);
}

// QFormLayout::removeRow deletes the row's widgets too, so the previous editors and their
// connections go with them.
void PropertyPanel::clearForm() {
    while (form->rowCount() > 0) form->removeRow(0);
}

// A valid band and object give the object form, a valid band alone the band form, and anything
// else, an index past the end included, the report form. A null design leaves the form empty.
void PropertyPanel::show(ReportTemplate* d, Selection s) {
    design = d;
    selected = s;
    clearForm();
    if (!design) return;
    if (s.band >= 0 && s.band < design->bands.size()) {
        const Band& shown = design->bands[s.band];
        if (s.object >= 0 && s.object < shown.objects.size()) objectForm(shown.objects[s.object]);
        else bandForm(shown);
    } else {
        reportForm();
    }
}

// No bounds checks: valid only while `selected` still names an existing object or band, as it did
// when show built the form.
ReportObject& PropertyPanel::object() { return design->bands[selected.band].objects[selected.object]; }
Band& PropertyPanel::band() { return design->bands[selected.band]; }

// part picks x, y, width or height in that order. Positions may go to -50 mm so an object can
// start left of or above its band; sizes start at 0. moveLeft and moveTop keep the size while
// setWidth and setHeight keep the corner, so each box changes one value. Keys geometry0 to
// geometry3 keep each field's undo steps apart.
QWidget* PropertyPanel::geometryEditor(const ReportObject& o, int part) {
    const double values[] = {o.geometry.x(), o.geometry.y(), o.geometry.width(), o.geometry.height()};
    auto* box = number(this, values[part], part < 2 ? -50 : 0, 1000, QStringLiteral(" мм"));
    static const char* const names[] = {"objectLeft", "objectTop", "objectWidth", "objectHeight"};
    box->setObjectName(QString::fromLatin1(names[part]));
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, part](double v) {
        QRectF& g = object().geometry;
        if (part == 0) g.moveLeft(v);
        else if (part == 1) g.moveTop(v);
        else if (part == 2) g.setWidth(v);
        else g.setHeight(v);
        emit changed(QStringLiteral("geometry%1").arg(part));
    });
    return box;
}

// Every object gets a name and four geometry rows; text adds text and font rows, text and rect add
// frame rows, a line adds its width, so a picture shows name and geometry only.
void PropertyPanel::objectForm(const ReportObject& o) {
    auto* name = new QLineEdit(o.name, this);
    // The name is stored on editingFinished, once per edit rather than per keystroke.
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
        object().name = name->text();
        emit changed(QStringLiteral("name"));
    });
    form->addRow(QStringLiteral("Имя"), name);
    if (o.kind == ReportObject::Kind::Text) textRows(o);
    if (o.kind == ReportObject::Kind::Text || o.kind == ReportObject::Kind::Rect) frameRows(o);
    if (o.kind == ReportObject::Kind::Line) {
        auto* width = number(this, o.lineWidth, 0.1, 5, QStringLiteral(" мм"));
        connect(width, &QDoubleSpinBox::valueChanged, this, [this](double v) {
            object().lineWidth = v;
            emit changed(QStringLiteral("lineWidth"));
        });
        form->addRow(QStringLiteral("Толщина линии"), width);
    }
    form->addRow(QStringLiteral("Слева"), geometryEditor(o, 0));
    form->addRow(QStringLiteral("Сверху"), geometryEditor(o, 1));
    form->addRow(QStringLiteral("Ширина"), geometryEditor(o, 2));
    form->addRow(QStringLiteral("Высота"), geometryEditor(o, 3));
}

// textChanged fires on every keystroke, so the text is stored and changed emitted each time; the
// designer merges these into one undo step while the same object stays selected.
void PropertyPanel::textRows(const ReportObject& o) {
    auto* text = new QPlainTextEdit(o.text, this);
    text->setObjectName(QStringLiteral("objectText"));
    text->setMaximumHeight(90);
    connect(text, &QPlainTextEdit::textChanged, this, [this, text] {
        object().text = text->toPlainText();
        emit changed(QStringLiteral("text"));
    });
    form->addRow(QStringLiteral("Текст"), text);
    auto* family = new QFontComboBox(this);
    // setEditText puts the stored family name in the box as written, after setCurrentFont has
    // picked the matching font.
    family->setCurrentFont(QFont(o.font.family));
    family->setEditText(o.font.family);
    connect(family, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        object().font.family = f.family();
        emit changed(QStringLiteral("font"));
    });
    form->addRow(QStringLiteral("Шрифт"), family);
    auto* size = number(this, o.font.size, 4, 72, QStringLiteral(" пт"));
    size->setObjectName(QStringLiteral("fontSize"));
    connect(size, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        object().font.size = v;
        emit changed(QStringLiteral("size"));
    });
    form->addRow(QStringLiteral("Размер"), size);
    // Two to a row, so that the panel's width never cuts their captions.
    auto* styles = new QWidget(this);
    auto* grid = new QGridLayout(styles);
    grid->setContentsMargins(0, 0, 0, 0);
    // Caption, object name and the FontSpec member each box toggles; the member pointer lets one
    // handler body serve all three.
    const std::tuple<const char*, const char*, bool FontSpec::*> flags[] = {
        {"Жирный", "fontBold", &FontSpec::bold}, {"Курсив", "fontItalic", &FontSpec::italic},
        {"Подчеркнутый", "fontUnderline", &FontSpec::underline}};
    int at = 0;
    for (const auto& [label, boxName, member] : flags) {
        auto* box = check(styles, QString::fromUtf8(label), o.font.*member);
        box->setObjectName(QString::fromLatin1(boxName));
        connect(box, &QCheckBox::toggled, this, [this, m = member](bool on) {
            object().font.*m = on;
            emit changed(QStringLiteral("style"));
        });
        // Index at gives row at / 2 and column at % 2, so bold and italic share row 0 and
        // underline sits at row 1, column 0.
        grid->addWidget(box, at / 2, at % 2);
        ++at;
    }
    form->addRow(QStringLiteral("Начертание"), styles);
    auto* halign = new QComboBox(this);
    halign->addItems({QStringLiteral("Слева"), QStringLiteral("По центру"), QStringLiteral("Справа"), QStringLiteral("По ширине")});
    // The item order must match HAlign, since the index is cast to and from it.
    halign->setCurrentIndex(int(o.halign));
    connect(halign, &QComboBox::currentIndexChanged, this, [this](int i) {
        object().halign = HAlign(i);
        emit changed(QStringLiteral("halign"));
    });
    form->addRow(QStringLiteral("По горизонтали"), halign);
    auto* valign = new QComboBox(this);
    valign->addItems({QStringLiteral("Сверху"), QStringLiteral("По центру"), QStringLiteral("Снизу")});
    // Same index-to-enum rule for VAlign.
    valign->setCurrentIndex(int(o.valign));
    connect(valign, &QComboBox::currentIndexChanged, this, [this](int i) {
        object().valign = VAlign(i);
        emit changed(QStringLiteral("valign"));
    });
    form->addRow(QStringLiteral("По вертикали"), valign);
    auto* wrap = check(this, QStringLiteral("Переносить слова"), o.wordWrap);
    connect(wrap, &QCheckBox::toggled, this, [this](bool on) {
        object().wordWrap = on;
        emit changed(QStringLiteral("wrap"));
    });
    form->addRow(QString(), wrap);
    auto* stretch = check(this, QStringLiteral("Растягивать по тексту"), o.stretch);
    stretch->setObjectName(QStringLiteral("objectStretch"));
    connect(stretch, &QCheckBox::toggled, this, [this](bool on) {
        object().stretch = on;
        emit changed(QStringLiteral("stretch"));
    });
    form->addRow(QString(), stretch);
    // Stored on editingFinished; the placeholder shows a number pattern and a date pattern.
    auto* format = new QLineEdit(o.format, this);
    format->setPlaceholderText(QStringLiteral("#,##0.00 или dd.mm.yyyy"));
    connect(format, &QLineEdit::editingFinished, this, [this, format] {
        object().format = format->text();
        emit changed(QStringLiteral("format"));
    });
    form->addRow(QStringLiteral("Формат"), format);
}

// Frame sides are bits of one int and each box owns one bit: unchecking the top box on a
// left-and-top frame clears that bit alone and leaves the left.
void PropertyPanel::frameRows(const ReportObject& o) {
    auto* frame = new QWidget(this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, int> sides[] = {{"Л", FrameLeft}, {"В", FrameTop}, {"П", FrameRight}, {"Н", FrameBottom}};
    for (const auto& [label, side] : sides) {
        auto* box = check(frame, QString::fromUtf8(label), o.frame.sides & side);
        connect(box, &QCheckBox::toggled, this, [this, s = side](bool on) {
            int& shown = object().frame.sides;
            shown = on ? (shown | s) : (shown & ~s);
            emit changed(QStringLiteral("frame"));
        });
        row->addWidget(box);
    }
    form->addRow(QStringLiteral("Рамка"), frame);
    // Frame width is held between 0.1 and 5 mm, as the line width is.
    auto* width = number(this, o.frame.width, 0.1, 5, QStringLiteral(" мм"));
    connect(width, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        object().frame.width = v;
        emit changed(QStringLiteral("frameWidth"));
    });
    form->addRow(QStringLiteral("Толщина рамки"), width);
}

// The kind is shown but not editable; only MasterData gets a query, only GroupHeader a group
// condition, and only page headers and footers the first-page option.
void PropertyPanel::bandForm(const Band& b) {
    form->addRow(QStringLiteral("Полоса"), new QLabel(bandKindName(b.kind), this));
    auto* name = new QLineEdit(b.name, this);
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
        band().name = name->text();
        emit changed(QStringLiteral("bandName"));
    });
    form->addRow(QStringLiteral("Имя"), name);
    auto* height = number(this, b.height, 0, 500, QStringLiteral(" мм"));
    connect(height, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        band().height = v;
        emit changed(QStringLiteral("bandHeight"));
    });
    form->addRow(QStringLiteral("Высота"), height);
    if (b.kind == BandKind::MasterData) {
        auto* query = new QComboBox(this);
        query->setObjectName(QStringLiteral("bandQuery"));
        query->addItem(QStringLiteral("(без данных)"));
        for (const Query& q : design->queries) query->addItem(q.name);
        // Index 0 stands for no dataset. findText gives -1 for an empty or unknown name and max
        // turns that into 0, so a band naming a removed query shows the no-data entry while its
        // stored name is kept.
        query->setCurrentIndex(std::max(0, query->findText(b.dataset)));
        connect(query, &QComboBox::currentIndexChanged, this, [this, query](int i) {
            // Stored by the item's text, so the band refers to its query by name.
            band().dataset = i == 0 ? QString() : query->itemText(i);
            emit changed(QStringLiteral("bandQuery"));
        });
        form->addRow(QStringLiteral("Запрос"), query);
    }
    if (b.kind == BandKind::GroupHeader) {
        auto* condition = new QLineEdit(b.condition, this);
        condition->setPlaceholderText(QStringLiteral("[fdsPay.\"KIND\"]"));
        connect(condition, &QLineEdit::editingFinished, this, [this, condition] {
            band().condition = condition->text();
            emit changed(QStringLiteral("condition"));
        });
        form->addRow(QStringLiteral("Условие группы"), condition);
    }
    // Every band kind gets the new-page flag.
    auto* newPage = check(this, QStringLiteral("С новой страницы"), b.startNewPage);
    connect(newPage, &QCheckBox::toggled, this, [this](bool on) {
        band().startNewPage = on;
        emit changed(QStringLiteral("newPage"));
    });
    form->addRow(QString(), newPage);
    if (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter) {
        auto* first = check(this, QStringLiteral("На первой странице"), b.printOnFirstPage);
        connect(first, &QCheckBox::toggled, this, [this](bool on) {
            band().printOnFirstPage = on;
            emit changed(QStringLiteral("firstPage"));
        });
        form->addRow(QString(), first);
    }
}

// The report: its title, its queries and its variables.
void PropertyPanel::reportForm() {
    // The title is stored on editingFinished.
    auto* title = new QLineEdit(design->title, this);
    connect(title, &QLineEdit::editingFinished, this, [this, title] { design->title = title->text(); emit changed(QStringLiteral("title")); });
    form->addRow(QStringLiteral("Заголовок"), title);

    // Picks which query's SQL the text box below edits; the current entry is not part of the
    // template.
    auto* queries = new QComboBox(this);
    queries->setObjectName(QStringLiteral("queries"));
    for (const Query& q : design->queries) queries->addItem(q.name);
    auto* sql = new QPlainTextEdit(this);
    sql->setObjectName(QStringLiteral("querySql"));
    sql->setPlaceholderText(QStringLiteral("select ... where member_id = :id"));
    // The signal blocker keeps loading a query's SQL from firing textChanged, which would write it
    // back and emit a change. With no query the box is emptied and disabled.
    auto showQuery = [this, sql](int i) {
        const QSignalBlocker block(sql);
        sql->setPlainText(i >= 0 && i < design->queries.size() ? design->queries[i].sql : QString());
        sql->setEnabled(i >= 0);
    };
    // Called once by hand: the combo was filled before the connection, so no index change arrives
    // for the first query.
    showQuery(queries->currentIndex());
    connect(queries, &QComboBox::currentIndexChanged, this, showQuery);
    // Writes into whichever query the combo shows at each keystroke.
    connect(sql, &QPlainTextEdit::textChanged, this, [this, queries, sql] {
        const int i = queries->currentIndex();
        if (i < 0 || i >= design->queries.size()) return;
        design->queries[i].sql = sql->toPlainText();
        emit changed(QStringLiteral("sql"));
    });
    auto* addQuery = new QPushButton(QStringLiteral("Добавить запрос"), this);
    connect(addQuery, &QPushButton::clicked, this, [this, queries] {
        // First free name from the count plus one: with Query1 and Query3 present, n starts at 3,
        // which is taken, so Query4 is made.
        int n = int(design->queries.size()) + 1;
        while (design->query(QStringLiteral("Query%1").arg(n))) ++n;
        design->queries.append({QStringLiteral("Query%1").arg(n), QStringLiteral("select * from rdb$database")});
        // The query is in the template before the combo changes, so showQuery, run through
        // setCurrentIndex, finds its SQL.
        queries->addItem(design->queries.last().name);
        queries->setCurrentIndex(queries->count() - 1);
        emit changed(QStringLiteral("addQuery"));
    });
    form->addRow(QStringLiteral("Запросы"), queries);
    form->addRow(QString(), addQuery);
    form->addRow(QStringLiteral("Текст запроса"), sql);

    // One row more than there are variables, so the last row stays blank for typing a new one.
    auto* variables = new QTableWidget(int(design->variables.size()) + 1, 2, this);
    variables->setObjectName(QStringLiteral("variables"));
    variables->setHorizontalHeaderLabels({QStringLiteral("Переменная"), QStringLiteral("Значение")});
    variables->horizontalHeader()->setStretchLastSection(true);
    variables->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    variables->horizontalHeaderItem(1)->setToolTip(QStringLiteral("Значение переменной: выражение языка отчетов"));
    variables->verticalHeader()->hide();
    // Cells are filled before the handler is connected, so loading fires no cellChanged.
    for (int i = 0; i < design->variables.size(); ++i) {
        variables->setItem(i, 0, new QTableWidgetItem(design->variables[i].name));
        variables->setItem(i, 1, new QTableWidgetItem(design->variables[i].expression));
    }
    // Rebuilds the whole variable list from the table on any cell edit; rows with a blank name are
    // skipped, so clearing a name removes that variable. When the last row gets a name a blank row
    // is added, and insertRow adds no items, so it fires no further cellChanged.
    connect(variables, &QTableWidget::cellChanged, this, [this, variables] {
        QList<Variable> list;
        for (int r = 0; r < variables->rowCount(); ++r) {
            const QString name = variables->item(r, 0) ? variables->item(r, 0)->text().trimmed() : QString();
            if (!name.isEmpty()) list.append({name, variables->item(r, 1) ? variables->item(r, 1)->text() : QString()});
        }
        design->variables = list;
        if (variables->item(variables->rowCount() - 1, 0) && !variables->item(variables->rowCount() - 1, 0)->text().isEmpty())
            variables->insertRow(variables->rowCount());
        emit changed(QStringLiteral("variables"));
    });
    form->addRow(QStringLiteral("Переменные"), variables);
}

} // namespace tav::report
