/*
 * Holds the windowless logic of the entity-picking dialog and the port check of the link dialog.
 * InitDialog turns the in-lists into rows and picks a preselection, then OnOk maps the chosen row
 * indices back to names, asking through Ostrevant3DBase::mUserPrompts when several are chosen.
 * VistreLinkDlg::OnOK parses the port before it copies any field.
 */
#include "shell/AcquisitionDialogs.h"

#include <cctype>

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "platform/UserPrompts.h"
#include "shell/DialogFieldText.h"

namespace {

// Compares byte by byte, lowering each as unsigned char, so "Spk" starts "SPK01" but not "SP".
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// A non-empty filter admits only its exact type; an empty filter admits the three spike-entity
// types.
bool Offered(const std::string& type, const std::string& filter) {
    if (!filter.empty()) return type == filter;
    return type == "TTScAcqEnt" || type == "STScAcqEnt" || type == "SEScAcqEnt";
}

}  // namespace

int VistrelObjectDialog::InitDialog() {
    mRows.clear();
    for (std::size_t i = 0; i < mObjectNames.size(); ++i) {
        // A name past the end of the type list gets an empty type, which an empty filter never
        // offers.
        const std::string type = i < mObjectTypes.size() ? mObjectTypes[i] : std::string();
        if (Offered(type, mTypeFilter)) mRows.push_back({mObjectNames[i], type});
    }
    // Preselects only when exactly one name came in, and the first matching row wins: "sp" against
    // rows "Elec1" and "SPK2" answers 1.
    if (mSelectedObjects.size() == 1)
        for (std::size_t row = 0; row < mRows.size(); ++row)
            if (StartsWithNoCase(mRows[row].name, mSelectedObjects[0])) return static_cast<int>(row);
    return -1;
}

bool VistrelObjectDialog::OnOk(const std::vector<int>& selectedRows) {
    if (selectedRows.empty()) return false;
    platform::UserPrompts* prompts = Ostrevant3DBase::mUserPrompts;
    if (selectedRows.size() > 1) {
        if (!mAllowMultiple) {
            if (prompts != nullptr)
                prompts->ShowMessage("You cannot select multiple objects.", platform::PromptButtons::Ok);
            return false;
        }
        // With no prompts the user cannot confirm, so a multiple choice is refused.
        if (prompts == nullptr ||
            prompts->ShowMessage("You have selected more than one spike channel, are you sure you want to do this?",
                                 platform::PromptButtons::YesNo, platform::PromptIcon::Question) !=
                platform::PromptAnswer::Yes)
            return false;
    }
    mSelectedObjects.clear();
    // Indices outside Rows() are dropped without a message.
    for (int row : selectedRows)
        if (row >= 0 && row < static_cast<int>(mRows.size())) mSelectedObjects.push_back(mRows[row].name);
    return true;
}

bool VistreLinkDlg::OnOK(const std::string& host, const std::string& entity, const std::string& portText) {
    int port = 0;
    if (!ParseWholeInt(TrimBlanks(portText).c_str(), port)) return false;
    mHost = host;
    mEntity = entity;
    mPort = port;
    return true;
}
