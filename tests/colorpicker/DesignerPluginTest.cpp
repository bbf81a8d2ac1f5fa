/*
 * Loads the built designer plugin from disk as a Qt host would, checks what it tells Qt Designer
 * about the widget, then creates a picker through it and inspects its property metadata. The order
 * matters: the interface comes from the loaded instance, and the widget from the interface, so
 * each step is asserted before the next one uses it.
 */
#include <huepane/ColorPicker.h>

#include <QMetaProperty>
#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DesignerPlugin, loadsAndCreatesAColorPicker) {
    QPluginLoader loader(QStringLiteral(HUEPANE_DESIGNER_PLUGIN_FILE));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value("IID").toString(),
              "org.qt-project.Qt.QDesignerCustomWidgetInterface");
    auto* plugin = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
    ASSERT_NE(plugin, nullptr);

    EXPECT_EQ(plugin->name(), "huepane::ColorPicker");
    EXPECT_EQ(plugin->group(), "Huepane");
    EXPECT_EQ(plugin->includeFile(), "huepane/ColorPicker.h");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_FALSE(plugin->icon().isNull());
    EXPECT_TRUE(plugin->domXml().contains("class=\"huepane::ColorPicker\""));
    EXPECT_TRUE(plugin->domXml().contains("Returns/Sets  the default color"));

    QWidget form;
    QWidget* widget = plugin->createWidget(&form);
    // The cast checks the real class behind the QWidget pointer. The form owns the widget and
    // deletes it.
    auto* picker = qobject_cast<huepane::ColorPicker*>(widget);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &form);
    EXPECT_EQ(picker->Color(), 0xFFFFFFu);
    // Designer's property editor lists the control's own properties with their types.
    const QMetaObject* meta = picker->metaObject();
    // indexOfProperty gives -1 for an unknown name and property(-1) is invalid, so a missing
    // property fails on the next line.
    const QMetaProperty appearance = meta->property(meta->indexOfProperty("Appearance"));
    ASSERT_TRUE(appearance.isValid());
    EXPECT_TRUE(appearance.isEnumType());
    EXPECT_TRUE(appearance.isDesignable());
    EXPECT_TRUE(meta->property(meta->indexOfProperty("MoreColorsCaption")).isDesignable());
}

} // namespace
