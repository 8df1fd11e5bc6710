/*
 * Ties each clip class to its symbol name. The braces list the children its scripts look up,
 * either by frame number (1 with an empty label) or by label (0 with "adv").
 */
#include "ads/register.h"

#include "ads/ad_break.h"
#include "ads/network_watch.h"
#include "ads/rating.h"
#include "ads/walkthrough.h"

namespace ads {
void registerClasses(rt::Registry& r) {
  r.add<AdBreak>("Symbol70copy_30", {{0, "adv", {"ins"}}});
  r.add<AdBreakAnimation>("Symbol2copy37_33");
  r.add<AdBreakLongAnimation>("Symbol69copy6_31");
  r.add<NetCheck>("Symbol6copy11_411");
  r.add<WalkthroughOffer>("Symbol2copy38_406", {{1, "", {"vid_Btn", "vidNo_Btn"}}});
  r.add<MorePanel>("morebg_7_34", {{1, "", {"rateBtn", "yes", "no"}}});
  r.add<PrivacyLink>("Symbol1copy46_113");
  r.add<ExitButton>("Symbol1copy41_38", {{1, "", {"okBtn"}}});
}
}  // namespace ads
