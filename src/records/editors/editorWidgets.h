#pragma once
// The editor widgets that Qt lacks as they are: a drop-down that refills
// itself before it opens, number and date editors that can be empty, and a
// frame that adds an ellipsis button to a cell editor.
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <functional>

class QToolButton;

namespace tav {

class DropDownCombo final : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // Runs each time the list is about to open.
    std::function<void()> beforePopup;
    void showPopup() override;
};

// A spin box whose empty text stands for a null value (kept as the minimum).
template <class Spin>
class NullableSpin : public Spin {
public:
    using Value = decltype(std::declval<const Spin&>().value());
    using Spin::Spin;
    bool isNull() const { return this->value() == this->minimum(); }
    void setNull() { this->setValue(this->minimum()); }

protected:
    QValidator::State validate(QString& text, int& pos) const override {
        return text.trimmed().isEmpty() ? QValidator::Acceptable : Spin::validate(text, pos);
    }
    Value valueFromText(const QString& text) const override {
        return text.trimmed().isEmpty() ? this->minimum() : Spin::valueFromText(text);
    }
    QString textFromValue(Value value) const override {
        return value == this->minimum() ? QString() : Spin::textFromValue(value);
    }
    void stepBy(int steps) override {
        if (isNull()) this->setValue(0);
        else Spin::stepBy(steps);
    }
};

class IntegerEdit final : public NullableSpin<QSpinBox> {
    Q_OBJECT
public:
    explicit IntegerEdit(QWidget* parent = nullptr);
};

class DecimalEdit final : public NullableSpin<QDoubleSpinBox> {
    Q_OBJECT
public:
    DecimalEdit(int decimals, QWidget* parent = nullptr);
};

// A date editor with a calendar that may be empty: Delete over the whole
// text empties it, and an empty one opens its calendar on today.
class DateEdit final : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    bool isNull() const { return date() == minimumDate(); }
    void setNull() { setDate(minimumDate()); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// A cell editor with an ellipsis button at its right.
class EllipsisFrame final : public QWidget {
    Q_OBJECT
public:
    EllipsisFrame(QWidget* editor, QWidget* parent = nullptr);
    QWidget* editor() const { return inner; }
    QToolButton* button() const { return ellipsis; }

private:
    QWidget* inner;
    QToolButton* ellipsis;
};

} // namespace tav
