#pragma once
// The framework drop-down over options of type T, bound to a
// FormFieldController<T> that holds the chosen value. It shows the hint while
// the controller's value is not one of the options; a choice in the menu sets
// the controller's value; every change of that value, from a choice or from
// code, is reported through onChanged for as long as the control exists.
// The controller must outlive the control (it belongs to the page model).

#include "app/loomwork/controls/loomwork_drop_down_base.h"
#include "app/loomwork/util/form_field_controller.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>

namespace quillon {

// The text form of an option that has no label.
template <class T>
QString dropDownOptionText(const T& value) {
    if constexpr (std::is_convertible_v<T, QString>) {
        return QString(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else {
        return QVariant::fromValue(value).toString();
    }
}

template <class T>
class LoomworkDropDown : public LoomworkDropDownBase {
public:
    using OnChanged = std::function<void(const std::optional<T>&)>;

    LoomworkDropDown(FormFieldController<T>* controller, QList<T> options, std::optional<QStringList> optionLabels,
                     OnChanged onChanged, LoomworkDropDownLook look, QWidget* parent = nullptr)
        : LoomworkDropDownBase(std::move(look), parent),
          controller_(controller),
          options_(std::move(options)),
          optionLabels_(std::move(optionLabels)),
          onChanged_(std::move(onChanged)) {
        QStringList labels;
        for (int i = 0; i < options_.size(); ++i) labels << labelAt(i);
        setLabels(labels);
        showCurrent();
        QObject::connect(this, &LoomworkDropDownBase::chosen, this, [this](int i) {
            if (controller_ && i >= 0 && i < options_.size()) controller_->setValue(options_[i]);
        });
        if (controller_) {
            listener_ = controller_->addListener([this] {
                showCurrent();
                if (onChanged_) onChanged_(controller_->value());
            });
        }
    }

    ~LoomworkDropDown() override {
        if (controller_) controller_->removeListener(listener_);
    }

    const QList<T>& options() const { return options_; }

    // The controller's value when it is one of the options, otherwise none.
    std::optional<T> currentValue() const {
        if (!controller_ || !controller_->value()) return std::nullopt;
        return options_.contains(*controller_->value()) ? controller_->value() : std::nullopt;
    }

    // The label of option i: entry i of the labels when there is one, else the option's text form.
    QString labelAt(int i) const {
        if (optionLabels_ && optionLabels_->size() > i) return optionLabels_->at(i);
        return dropDownOptionText(options_.at(i));
    }

private:
    void showCurrent() {
        const auto v = currentValue();
        setShownIndex(v ? int(options_.indexOf(*v)) : -1);
    }

    FormFieldController<T>* controller_;
    QList<T> options_;
    std::optional<QStringList> optionLabels_;
    OnChanged onChanged_;
    Watchable::ListenerId listener_ = 0;
};

}  // namespace quillon
