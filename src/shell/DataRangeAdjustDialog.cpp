#include "shell/DataRangeAdjustDialog.h"

#include "context/NumberText.h"
#include "shell/DialogFieldText.h"

void DataRangeAdjustDialog::OnInitDialog() {
    mEditValue = mDataRange;
}

bool DataRangeAdjustDialog::OnOK(const std::string& fieldText) {
    int value = 0;
    if (!ParseWholeInt(TrimBlanks(fieldText).c_str(), value)) {
        mRefusal = InvalidEntryMessage;
        return false;
    }
    // The plots divide by the range and take its logarithm: 0 and below cannot scale
    // them. Every positive int can, so what the user typed is kept as typed.
    if (value < SmallestRange) {
        mRefusal = OutOfRangeMessage;
        return false;
    }
    mDataRange = mEditValue;
    mEditValue = value;
    return true;
}
