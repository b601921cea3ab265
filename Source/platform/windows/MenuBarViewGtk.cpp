// The model's menus as GTK menus: titles in the bar, items with their enabled states, marks
// and command keys shown as Ctrl accelerators. The keys themselves reach the program as key
// events, which it hands to MenuKey; GTK has no accelerators of its own here.
#include "MenuBarViewGtk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MenuBarView.h"
#include "MenuManager.h"

namespace {

constexpr int cFirstKey = 0x20;

class GtkMenuBarView : public MenuBarObserver {
public:
    void MenuBarDrawn() override;
    void MenuBarVisibilityChanged(bool visible) override;
    void Add(GtkWidget* bar);
    void Remove(GtkWidget* bar);

private:
    std::vector<GtkWidget*> mBars;
    MenuBarObserver* mPrevious = nullptr;
};

GtkMenuBarView gView;

// Menu texts are Mac Roman.
std::string Utf8(const unsigned char* text) {
    gsize written = 0;
    gchar* converted = g_convert(reinterpret_cast<const gchar*>(text + 1), gssize(text[0]), "UTF-8",
                                 "MACINTOSH", nullptr, &written, nullptr);
    if (!converted)
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    std::string result(converted, written);
    g_free(converted);
    return result;
}

int32_t ChoiceOf(MenuRef menu, int16_t item) {
    return int32_t(uint32_t(uint16_t(GetMenuID(menu))) << 16 | uint16_t(item));
}

void OnActivate(GtkMenuItem*, gpointer choice) {
    PostMenuChoice(int32_t(GPOINTER_TO_INT(choice)));
}

GtkWidget* NewItem(MenuRef menu, int16_t item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    if (text[0] >= 1 && text[1] == '-')
        return gtk_separator_menu_item_new();
    CharParameter mark = noMark;
    GetItemMark(menu, item, &mark);
    std::string label = (mark != noMark ? "\xE2\x9C\x93 " : "") + Utf8(text);
    GtkWidget* widget = gtk_menu_item_new_with_label(label.c_str());
    CharParameter key = 0;
    GetItemCmd(menu, item, &key);
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    if (uint8_t(key) >= cFirstKey && GTK_IS_ACCEL_LABEL(child))
        gtk_accel_label_set_accel(GTK_ACCEL_LABEL(child), gdk_keyval_to_lower(uint8_t(key)),
                                  GDK_CONTROL_MASK);
    gtk_widget_set_sensitive(widget, IsMenuItemEnabled(menu, 0) && IsMenuItemEnabled(menu, item));
    g_signal_connect(widget, "activate", G_CALLBACK(OnActivate),
                     GINT_TO_POINTER(ChoiceOf(menu, item)));
    return widget;
}

void DestroyWidget(GtkWidget* widget, gpointer) {
    gtk_widget_destroy(widget);
}

// Puts the menu's items, as the model has them now, in the GTK menu.
void FillMenu(GtkWidget* shell, MenuRef menu) {
    gtk_container_foreach(GTK_CONTAINER(shell), DestroyWidget, nullptr);
    for (int16_t item = 1; item <= CountMenuItems(menu); ++item) {
        GtkWidget* widget = NewItem(menu, item);
        gtk_widget_show(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
}

// The program changes enabled states and marks as it goes: a menu is filled again as the
// user opens it.
void OnTitleSelected(GtkMenuItem* title, gpointer menuID) {
    MenuRef menu = GetMenuHandle(MenuID(GPOINTER_TO_INT(menuID)));
    GtkWidget* shell = gtk_menu_item_get_submenu(title);
    if (menu && shell)
        FillMenu(shell, menu);
}

void FillBar(GtkWidget* bar) {
    gtk_container_foreach(GTK_CONTAINER(bar), DestroyWidget, nullptr);
    for (uint16_t index = 1; index <= CountMenusInMenuBar(); ++index) {
        MenuRef menu = GetIndMenuInMenuBar(index);
        Str255 title;
        GetMenuTitle(menu, title);
        GtkWidget* item = gtk_menu_item_new_with_label(Utf8(title).c_str());
        GtkWidget* shell = gtk_menu_new();
        FillMenu(shell, menu);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), shell);
        gtk_widget_set_sensitive(item, IsMenuItemEnabled(menu, 0));
        g_signal_connect(item, "select", G_CALLBACK(OnTitleSelected),
                         GINT_TO_POINTER(GetMenuID(menu)));
        gtk_widget_show(item);
        gtk_menu_shell_append(GTK_MENU_SHELL(bar), item);
    }
}

void OnBarDestroyed(GtkWidget* bar, gpointer) {
    gView.Remove(bar);
}

void GtkMenuBarView::MenuBarDrawn() {
    for (GtkWidget* bar : mBars)
        FillBar(bar);
}

// The window the bar is in places its content again from the content's bounds when the bar
// comes or goes (its "notify::visible"), so that the content stays where the program put it.
void GtkMenuBarView::MenuBarVisibilityChanged(bool visible) {
    for (GtkWidget* bar : mBars)
        gtk_widget_set_visible(bar, visible);
}

void GtkMenuBarView::Add(GtkWidget* bar) {
    if (mBars.empty())
        mPrevious = SetMenuBarObserver(this);
    mBars.push_back(bar);
}

void GtkMenuBarView::Remove(GtkWidget* bar) {
    mBars.erase(std::remove(mBars.begin(), mBars.end(), bar), mBars.end());
    if (mBars.empty())
        SetMenuBarObserver(mPrevious);
}

} // namespace

GtkWidget* NewMenuBarWidget() {
    GtkWidget* bar = gtk_menu_bar_new();
    gtk_widget_set_no_show_all(bar, TRUE);
    FillBar(bar);
    gtk_widget_set_visible(bar, IsMenuBarVisible());
    g_signal_connect(bar, "destroy", G_CALLBACK(OnBarDestroyed), nullptr);
    gView.Add(bar);
    return bar;
}

int MenuBarWidgetHeight(GtkWidget* bar) {
    if (!gtk_widget_get_visible(bar))
        return 0;
    int natural = 0;
    gtk_widget_get_preferred_height(bar, nullptr, &natural);
    return natural;
}
