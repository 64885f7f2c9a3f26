// BaseCard: the bordered card that screens group their content in, with an optional heading.
import type { ReactNode } from "react";
import { mergeClasses } from "./merge-classes";

export interface BaseCardProps {
  children?: ReactNode;
  title?: ReactNode;
  className?: string;
  headerClassName?: string;
  contentClassName?: string;
  "data-testid"?: string;
}

export function BaseCard({
  children,
  title,
  className,
  headerClassName,
  contentClassName,
  "data-testid": testId,
}: BaseCardProps) {
  return (
    <div
      data-slot="card"
      data-testid={testId}
      className={mergeClasses(
        "w-full rounded-xl border bg-card p-4 text-card-foreground shadow-sm transition-shadow hover:shadow-md sm:p-5",
        className,
      )}
    >
      {title !== undefined && title !== null && (
        <div data-slot="card-header" className={mergeClasses("mb-3 sm:mb-4", headerClassName)}>
          <h3 className="text-lg font-semibold sm:text-xl">{title}</h3>
        </div>
      )}
      <div data-slot="card-content" className={mergeClasses(contentClassName)}>
        {children}
      </div>
    </div>
  );
}
