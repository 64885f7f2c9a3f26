// The public pages (privacy, data sources, help), shown without any database.

export function PublicApp() {
  return <main data-testid="public-app" className="p-4" />;
}
