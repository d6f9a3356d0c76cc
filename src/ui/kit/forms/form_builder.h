#pragma once

// Qt's own form loader (Qt UiTools) behind a small interface, built as a
// module of its own (sect_form_builder) that UiLoader loads when the first
// one is made: linked into the program, UiTools and the OpenGL libraries it
// needs would load before main, about a millisecond of every start.

#include <functional>

class QIODevice;
class QString;
class QWidget;

class FormBuilder {
public:
    // Makes the widget of a class the form names (nullptr when it cannot);
    // `as_qt_makes_it` makes it as Qt's loader would.
    using MakeWidget = std::function<QWidget*(const QString& class_name, QWidget* parent, const QString& name,
                                              const std::function<QWidget*()>& as_qt_makes_it)>;

    virtual ~FormBuilder() = default;
    // The widget tree of .ui text; nullptr when it cannot be built.
    virtual QWidget* build(QIODevice& form, QWidget* parent) = 0;
};

extern "C" {
using SectCreateFormBuilderFn = FormBuilder* (*)(const FormBuilder::MakeWidget* make);
// Named by SECT_FORM_BUILDER_ENTRY. Every widget of a form is made by
// `make`, which must outlive the builder.
FormBuilder* sect_create_form_builder(const FormBuilder::MakeWidget* make);
}

inline constexpr const char* SECT_FORM_BUILDER_ENTRY = "sect_create_form_builder";
