// The descriptor budget of a search on every core.
#include "host/linux/descriptor_budget.h"

#include <algorithm>

namespace qfx {

size_t descriptorBudgetFor(unsigned long limit, size_t reserve) {
    if (limit <= reserve) return 0;
    return std::min<size_t>(limit - reserve, kDescriptorBudgetMost);
}

}  // namespace qfx
