// The start guide and the IKE/IKZE limits as the dashboard will hold them, shown under the
// dashboard's title until the dashboard itself exists.
import { useNavigate } from "react-router";
import { NextStepsCard, StartGuideCard } from "../../guide/GuideCards";
import { useStartGuide } from "../../guide/start-guide";
import { useAccounts } from "../../lib/accounts";
import { RetirementLimitsCard } from "../../limits/RetirementLimitsCard";
import { useRetirementLimits } from "../../limits/use-retirement-limits";

export function DashboardCards() {
  const navigate = useNavigate();
  const { decision, hide, skipSource } = useStartGuide();
  const limits = useRetirementLimits();
  const { accounts } = useAccounts();

  const onHide = () => {
    hide().catch((error: unknown) => console.error("[GUIDE] Hiding failed:", error));
  };
  return (
    <div className="mt-4 space-y-4">
      {decision.card === "start" && (
        <StartGuideCard
          sourceDone={decision.items.sourceDone}
          sourceSkipped={decision.items.sourceSkipped}
          onConnectSource={() => void navigate("/settings/ceny")}
          onSkipSource={() => {
            skipSource().catch((error: unknown) =>
              console.error("[GUIDE] Saving the skip failed:", error),
            );
          }}
          onAddAsset={() => void navigate("/portfolio")}
          onHide={onHide}
        />
      )}
      {decision.card === "next" && <NextStepsCard items={decision.items} onHide={onHide} />}
      <RetirementLimitsCard
        statuses={limits.statuses}
        accounts={accounts}
        loading={limits.loading}
        loadError={limits.loadError}
      />
    </div>
  );
}
