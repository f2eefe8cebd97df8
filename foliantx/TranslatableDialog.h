#pragma once

#include <string>
#include <vector>

// A dialog whose child controls can take translated texts, addressed by their control ids.
class CTranslatableDialog {
public:
    virtual ~CTranslatableDialog() = default;
    virtual std::vector<int> ControlIds() const = 0;
    virtual void SetControlText(int nId, const std::string& strText) = 0;
};
