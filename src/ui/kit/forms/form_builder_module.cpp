#include "ui/kit/forms/form_builder.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringList>
#include <QUiLoader>
#include <QWidget>

namespace {

// QUiLoader loads every Designer plugin of the library paths when it is made
// (the Qt Quick one among them, ~10 ms of start-up). The game's classes come
// from UiLoader's registry, so it is made while the paths are empty; they
// come back after.
struct LibraryPathsCleared {
    LibraryPathsCleared() : taken(QCoreApplication::libraryPaths()) { QCoreApplication::setLibraryPaths({}); }
    ~LibraryPathsCleared() { QCoreApplication::setLibraryPaths(taken); }
    QStringList taken;
};

class QtFormBuilder final : public QUiLoader, public FormBuilder {
public:
    explicit QtFormBuilder(const MakeWidget& make) : QtFormBuilder(make, LibraryPathsCleared{}) {}

    QWidget* build(QIODevice& form, QWidget* parent) override { return load(&form, parent); }

    QWidget* createWidget(const QString& class_name, QWidget* parent, const QString& name) override {
        return _make(class_name, parent, name, [&] { return QUiLoader::createWidget(class_name, parent, name); });
    }

private:
    QtFormBuilder(const MakeWidget& make, const LibraryPathsCleared&) : _make(make) {
        clearPluginPaths();
        setTranslationEnabled(false);
    }
    const MakeWidget& _make;
};

}  // namespace

extern "C" Q_DECL_EXPORT FormBuilder* sect_create_form_builder(const FormBuilder::MakeWidget* make) {
    return new QtFormBuilder(*make);
}
