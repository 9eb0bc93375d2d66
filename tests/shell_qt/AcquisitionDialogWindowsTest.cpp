/*
 * Checks the Qt windows built over three acquisition dialog models. Each window is constructed
 * from a model and shows its fields. On OK it either writes the entries back into the model and
 * accepts, or reports a refusal through the shell's prompt service and rejects. The fixture
 * installs scripted prompts as that service so the refusal messages can be read back.
 */
#include <gtest/gtest.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "context/Ostrevant3DBase.h"
#include "platform/ScriptedUserPrompts.h"
#include "shell/qt/AcquisitionDialogWindows.h"

namespace {

class AcquisitionDialogWindowsTest : public ::testing::Test {
protected:
    AcquisitionDialogWindowsTest() { Ostrevant3DBase::mUserPrompts = &mPrompts; }
    ~AcquisitionDialogWindowsTest() override { Ostrevant3DBase::mUserPrompts = nullptr; }
    platform::ScriptedUserPrompts mPrompts;
};

TEST_F(AcquisitionDialogWindowsTest, EntityListShowsOfferedRowsAndReturnsTheSelection) {
    VistrelObjectDialog dialog;
    dialog.mObjectNames = {"SC10", "CSC1", "SC1"};
    dialog.mObjectTypes = {"TTScAcqEnt", "CscAcqEnt", "STScAcqEnt"};
    dialog.mSelectedObjects = {"SC1"};
    dialog.mCaption = "Get Vistrel data";
    dialog.mButtonText = "Get";
    dialog.mAllowMultiple = false;
    VistrelObjectWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Get Vistrel data");
    EXPECT_EQ(window.OkButton()->text(), "Get");
    // Three names are offered but the test expects two rows: the entry typed CscAcqEnt is not
    // listed, and the second column holds the type.
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    EXPECT_EQ(window.List()->headerItem()->text(0), "AcqEnt");
    EXPECT_EQ(window.List()->topLevelItem(1)->text(1), "STScAcqEnt");
    EXPECT_TRUE(window.List()->topLevelItem(0)->isSelected());   // SC10 stands above SC1

    // With mAllowMultiple false, OK with more than one row selected refuses with a message, and
    // the dialog is rejected.
    window.List()->selectAll();
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"You cannot select multiple objects."});

    window.List()->clearSelection();
    window.List()->topLevelItem(1)->setSelected(true);
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Row 1 is SC1, so the accepted selection replaces the model's list with that single name.
    EXPECT_EQ(dialog.mSelectedObjects, std::vector<std::string>{"SC1"});
}

TEST_F(AcquisitionDialogWindowsTest, EntityButtonWaitsForAChosenEntity) {
    VistrelObjectDialog dialog;
    dialog.mObjectNames = {"TT1", "TT2"};
    dialog.mObjectTypes = {"TTScAcqEnt", "TTScAcqEnt"};
    dialog.mAllowMultiple = false;
    VistrelObjectWindow window(dialog);
    // NoUpdate makes row 0 current without selecting it, so the OK button must stay disabled.
    window.List()->setCurrentItem(window.List()->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    EXPECT_FALSE(window.OkButton()->isEnabled()) << "nothing chosen: the focused row is no choice";
    window.List()->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(window.OkButton()->isEnabled());
    window.List()->clearSelection();
    EXPECT_FALSE(window.OkButton()->isEnabled());
    window.List()->topLevelItem(0)->setSelected(true);
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mSelectedObjects, std::vector<std::string>{"TT1"});

    // A preselected entity can be taken at once.
    dialog.mSelectedObjects = {"TT2"};
    VistrelObjectWindow preselected(dialog);
    EXPECT_TRUE(preselected.OkButton()->isEnabled());
}

TEST_F(AcquisitionDialogWindowsTest, RemoteHostOpensWithTheHostAndReturnsTheEntry) {
    RemoteHostDialog dialog;
    dialog.mHostName = "localhost";
    RemoteHostWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Remote Host");
    EXPECT_EQ(window.Field()->text(), "localhost");
    window.Field()->clear();
    // An empty host is still accepted and copied back, replacing the preset name.
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mHostName, "");
}

TEST_F(AcquisitionDialogWindowsTest, LinkDialogTakesHostEntityAndAnIntegerPort) {
    VistreLinkDlg dialog;
    dialog.mHost = "acq1";
    VistreLinkWindow window(dialog);
    EXPECT_EQ(window.windowTitle(), "Vistrel Link");
    QStringList labels;
    for (const QLabel* label : window.findChildren<QLabel*>()) labels << label->text();
    // Sorted so the check holds whatever order the form creates its labels in.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Acq Entity", "Port (default 8888)", "Vistrel Host"}));
    EXPECT_EQ(window.HostField()->text(), "acq1");
    // With no port set on the model, the field shows 0.
    EXPECT_EQ(window.PortField()->text(), "0");

    window.EntityField()->setText("TT3");
    window.PortField()->setText("88 88");
    window.OkButton()->click();
    // A port with an inner space is refused and nothing is written back, not even the entity
    // already typed.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(mPrompts.Messages(), std::vector<std::string>{"Enter an integer."});
    EXPECT_EQ(dialog.mEntity, "");

    // Surrounding spaces are accepted; host, entity and port are then all copied into the model.
    window.PortField()->setText(" 8888 ");
    window.OkButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.mHost, "acq1");
    EXPECT_EQ(dialog.mEntity, "TT3");
    EXPECT_EQ(dialog.mPort, 8888);
}

}  // namespace
