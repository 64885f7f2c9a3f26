// The notice of a page that waits while another page of the origin owns the database.
import { Copy } from "lucide-react";
import { BaseCard } from "../ui";

export function TabLockedScreen() {
  return (
    <div
      data-testid="tab-locked-screen"
      className="flex min-h-svh flex-1 items-center justify-center bg-background pt-[max(1rem,env(safe-area-inset-top))] pr-[max(1rem,env(safe-area-inset-right))] pb-[max(1rem,env(safe-area-inset-bottom))] pl-[max(1rem,env(safe-area-inset-left))]"
    >
      <BaseCard className="max-w-md">
        <div className="flex flex-col items-center gap-3 text-center">
          <Copy className="size-8 text-muted-foreground" aria-hidden="true" />
          <p>
            Kwintar jest otwarty w innej karcie. Zamknij ją — ta karta uruchomi się automatycznie.
          </p>
        </div>
      </BaseCard>
    </div>
  );
}
