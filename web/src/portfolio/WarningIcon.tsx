// A warning sign whose text shows on hover, focus or tap.
import { TriangleAlert } from "lucide-react";
import { TapTooltip } from "../ui";

export function WarningIcon({ text, testId }: { text: string; testId?: string }) {
  return (
    <TapTooltip content={text}>
      <button
        type="button"
        aria-label={text}
        data-testid={testId}
        className="inline-flex align-middle text-amber-600"
      >
        <TriangleAlert className="size-4" aria-hidden="true" />
      </button>
    </TapTooltip>
  );
}
