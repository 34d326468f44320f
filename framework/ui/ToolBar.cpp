/*
 * Wraps a QToolBar as a CToolBar. CreateEx makes the bar and docks it in a main window, and
 * SetButtons or LoadToolBar fill it from command ids. buttons_ and actions_ keep one entry per
 * button in the same order, so an index found in buttons_ reaches its action. A triggered action
 * goes through PressButton, which sends the command to the parent window. OnUpdateCmdUI runs each
 * button's update-UI through ToolCmdUI, which copies the outcome onto the action.
 */
#include "framework/ui/ToolBar.h"

#include "framework/core/ResourceModule.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/Gdi.h"
#include "framework/ui/ImageList.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

namespace {
// Update-UI for one button: keeps the base class's bookkeeping and mirrors the enable and check
// state onto the button's action.
class ToolCmdUI : public CCmdUI {
public:
    explicit ToolCmdUI(QAction* action) : action_(action) {}
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        action_->setEnabled(on != 0);
    }
    void SetCheck(int check) override {
        CCmdUI::SetCheck(check);
        // An action becomes checkable only once a handler sets a check, so buttons whose handlers
        // never do stay plain push buttons.
        action_->setCheckable(true);
        action_->setChecked(check != 0);
    }

private:
    QAction* action_;
};
} // namespace

bool CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, 0, style, CRect(), id);
}

bool CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT id) {
    // Fails on a bar already created and on a parent without a widget for the QToolBar to belong
    // to.
    if (GetSafeHwnd() || !parent || !parent->GetWidget())
        return false;
    auto* bar = new QToolBar(parent->GetWidget());
    bar->setObjectName(QStringLiteral("toolbar%1").arg(id));
    // Only a main window docks the bar. It docks at the bottom when the style has the
    // CBRS_ALIGN_BOTTOM bit (CBRS_ALIGN_ANY has it too) and at the top otherwise. Under any other
    // parent the bar stays a plain child widget.
    if (auto* main = qobject_cast<QMainWindow*>(parent->GetWidget()))
        main->addToolBar((style & CBRS_ALIGN_BOTTOM) ? Qt::BottomToolBarArea : Qt::TopToolBarArea, bar);
    barStyle_ = style;
    AttachWidget(bar, static_cast<int>(id), style, 0, true);
    bar->setVisible((style & WS_VISIBLE) != 0);
    return true;
}

QToolBar* CToolBar::Bar() const {
    return qobject_cast<QToolBar*>(GetWidget());
}

bool CToolBar::SetButtons(const std::vector<UINT>& ids) {
    QToolBar* bar = Bar();
    if (!bar)
        return false;
    // Rebuilds from scratch: old actions and separators go, and actions_ gets one entry per id, a
    // null one for a separator (id 0), so indexes stay aligned with buttons_.
    bar->clear();
    buttons_ = ids;
    actions_.clear();
    for (UINT id : ids) {
        if (id == 0) {
            bar->addSeparator();
            actions_.emplace_back();
            continue;
        }
        QAction* action = bar->addAction(QString::fromStdString(LoadResString(static_cast<int>(id))));
        QObject::connect(action, &QAction::triggered, action, [this, id] { PressButton(id); });
        actions_.emplace_back(action);
    }
    return true;
}

QAction* CToolBar::ActionOf(UINT id) const {
    const int index = CommandToIndex(id);
    // With duplicate ids the first button wins; id 0 is refused, as it would find a separator.
    return id != 0 && index >= 0 ? actions_[static_cast<std::size_t>(index)].data() : nullptr;
}

bool CToolBar::LoadToolBar(int resourceId) {
    const ToolbarTemplate* layout = FindToolbar(resourceId);
    if (!layout || !Bar())
        return false;
    std::vector<UINT> ids(layout->buttons.begin(), layout->buttons.end());
    SetButtons(ids);
    CImageList images;
    if (images.Create(resourceId, layout->buttonWidth, 0, kToolbarMaskColour)) {
        // The n-th image goes to the n-th non-separator button; separators take no image.
        int image = 0;
        for (QAction* action : Bar()->actions()) {
            if (action->isSeparator())
                continue;
            const QImage picture = images.Image(image++);
            if (!picture.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        Bar()->setIconSize(QSize(layout->buttonWidth, layout->buttonHeight));
    }
    return true;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)] : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i)
        if (buttons_[static_cast<std::size_t>(i)] == id)
            return i;
    return -1;
}

bool CToolBar::IsButtonEnabled(UINT id) const {
    QAction* action = ActionOf(id);
    return action && action->isEnabled();
}

bool CToolBar::IsButtonChecked(UINT id) const {
    QAction* action = ActionOf(id);
    return action && action->isChecked();
}

bool CToolBar::PressButton(UINT id) {
    QAction* action = ActionOf(id);
    CWnd* owner = GetParent();
    if (!action || !action->isEnabled() || !owner)
        return false;
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    return true;
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        QAction* action = actions_[i].data();
        if (!action)
            continue;
        ToolCmdUI ui(action);
        ui.m_nID = buttons_[i];
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_bEnabled = action->isEnabled();
        ui.DoUpdate(target, disableIfNoHandler);
    }
}
