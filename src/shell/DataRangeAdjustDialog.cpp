#include "shell/DataRangeAdjustDialog.h"

#include "context/NumberText.h"
#include "context/Ostrevant3DBase.h"
#include "shell/DialogFieldText.h"

void DataRangeAdjustDialog::OnInitDialog() {
    mEditValue = mDataRange;
}

bool DataRangeAdjustDialog::OnOK(const std::string& fieldText) {
    int value = 0;
    if (!ParseWholeInt(TrimBlanks(fieldText).c_str(), value)) return false;
    mDataRange = mEditValue;
    mEditValue = Ostrevant3DBase::BoundedADMaxValue(value);
    return true;
}
