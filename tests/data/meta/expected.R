# SPDX-License-Identifier: GPL-3.0-or-later
# The expected outputs of "Vimra2 meta" on the tables beside this script,
# written by R 4.2.2 with metafor 3.8.1: Rscript expected.R (in this folder).
# REML is run to a threshold of 1e-12 rather than metafor's 1e-5, so that
# the tenth digit is the maximum's.
suppressMessages(library(metafor))
g <- function(x) sprintf("%.10g", x)
# The pooled keys, then the Q-profile intervals of confint() (its root
# search run to 1e-13); with bias = TRUE also regtest(), ranktest(),
# trimfill() and fsn().
pooled <- function(yi, vi, method, knha=FALSE, level=95, bias=FALSE) {
  fe <- rma(yi, vi, method="FE", level=level)
  r <- rma(yi, vi, method=method, test=ifelse(knha,"knha","z"), level=level, control=list(threshold=1e-12, maxiter=1000))
  p <- predict(r)
  ci <- confint(r, control=list(tol=1e-13))$random
  keys <- c("k","fe_est","fe_se","fe_ci_low","fe_ci_high","fe_z","fe_p","re_est","re_se","re_ci_low","re_ci_high","re_z","re_p","pi_low","pi_high","tau2","tau","I2","H2","Q","Q_df","Q_p",
            "tau2_ci_low","tau2_ci_high","tau_ci_low","tau_ci_high","I2_ci_low","I2_ci_high","H2_ci_low","H2_ci_high")
  vals <- c(as.character(r$k), g(c(fe$b, fe$se, fe$ci.lb, fe$ci.ub, fe$zval, fe$pval, r$b, r$se, r$ci.lb, r$ci.ub, r$zval, r$pval, p$pi.lb, p$pi.ub, r$tau2, sqrt(r$tau2), r$I2, r$H2, r$QE)), as.character(r$k-1), g(r$QEp),
            g(c(ci[1, 2:3], ci[2, 2:3], ci[3, 2:3], ci[4, 2:3])))
  if (bias) {
    rk <- suppressWarnings(ranktest(r))
    keys <- c(keys, "egger_z","egger_p","egger_limit","rank_tau","rank_p","tf_k0","tf_side","tf_est","tf_ci_low","tf_ci_high","tf_tau2","fsn_rosenthal")
    if (length(yi) >= 3) {
      eg <- regtest(r); tf <- trimfill(r, control=list(threshold=1e-12, maxiter=1000))
      vals <- c(vals, g(c(eg$zval, eg$pval, eg$est, rk$tau, rk$pval)), as.character(tf$k0), tf$side, g(c(tf$b, tf$ci.lb, tf$ci.ub, tf$tau2)), as.character(fsn(yi, vi)$fsnum))
    } else {
      # regtest() and trimfill() need three studies (Vimra2 writes NA).
      vals <- c(vals, "NA", "NA", "NA", g(c(rk$tau, rk$pval)), rep("NA", 6), as.character(fsn(yi, vi)$fsnum))
    }
  }
  paste(keys, vals, sep="\t")
}
out <- function(file, yi, vi, method, knha=FALSE, ...) {
  writeLines(pooled(yi, vi, method, knha, ...), paste0(file, ".expected"))
}
d <- dat.normand1999
es <- escalc("SMD", m1i=m1i, sd1i=sd1i, n1i=n1i, m2i=m2i, sd2i=sd2i, n2i=n2i, data=d)
out("normand1999.REML", es$yi, es$vi, "REML")
out("normand1999.DL", es$yi, es$vi, "DL")
out("normand1999.DL.knha", es$yi, es$vi, "DL", TRUE)
et <- escalc("SMD", ti=c(2.41,-1.2,0.5,3.1,1.75,2.2), n1i=c(20,15,40,12,60,25), n2i=c(20,18,35,14,55,30))
out("tvalues.REML.knha", et$yi, et$vi, "REML", TRUE)
yi <- c(0.12,0.65,-0.25,0.48,0.02,0.90,0.10); vi <- c(0.04,0.09,0.02,0.11,0.05,0.03,0.06)
out("yivi.REML", yi, vi, "REML")
r <- rma(es$yi, es$vi, method="REML", control=list(threshold=1e-12, maxiter=1000)); fe <- rma(es$yi, es$vi, method="FE")
s <- summary(es)
lab <- c("Edinburgh","Orpington-Mild","Orpington-Moderate","Orpington-Severe","Montreal-Home","Montreal-Transfer","Newcastle","Umeå","Uppsala")
writeLines(c("study\tsource\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re", paste(lab, "means", g(es$yi), g(es$vi), g(s$ci.lb), g(s$ci.ub), g(weights(fe)), g(weights(r)), sep="\t")), "normand1999.studies.expected")
# bad_rows.csv with --skip-bad: its two good rows, A and D.
out("bad_rows.skip.REML", c(0.1, 0.2), c(0.02, 0.05), "REML")

# dat.raudenbush1985 as a Danish file (yi, vi, the moderator weeks and the
# subgroup tester), and the outputs of the review's options on it.
rd <- dat.raudenbush1985
ctl <- list(threshold=1e-12, maxiter=1000)
dk <- function(x) gsub(".", ",", trimws(format(x, digits=15)), fixed=TRUE)
con <- file("raudenbush1985.csv", "wb")
writeLines(c("study;yi;vi;weeks;tester", paste(rd$author, dk(rd$yi), dk(rd$vi), rd$weeks, rd$tester, sep=";")), con, sep="\r\n")
close(con)
out("raudenbush1985.bias.REML", rd$yi, rd$vi, "REML", bias=TRUE)
out("raudenbush1985.DL.level90", rd$yi, rd$vi, "DL", level=90)
# bad_rows.csv's two good rows with --bias: the rank test and fail-safe N.
out("bad_rows.skip.bias.REML", c(0.1, 0.2), c(0.02, 0.05), "REML", bias=TRUE)
for (m in c("REML", "DL")) {
  r <- rma(rd$yi, rd$vi, method=m, control=ctl)
  for (what in c("leave1out", "cumul")) {
    x <- as.data.frame(if (what == "leave1out") leave1out(r) else cumul(r))
    # Fisher scoring stops at tau^2 ~ 5e-13 in three cumulative REML rows,
    # where the restricted likelihood is highest at 0 (metafor's check at 0
    # misses it by rounding): those rows are written with tau^2 = 0.
    at0 <- x$tau2 < 1e-10
    x$tau2[at0] <- 0; x$I2[at0] <- 0; x$H2[at0] <- 1
    writeLines(c("study\test\tse\tci_low\tci_high\tQ\tQ_p\ttau2\tI2\tH2",
                 paste(rd$author, g(x$estimate), g(x$se), g(x$ci.lb), g(x$ci.ub), g(x$Q), g(x$Qp), g(x$tau2), g(x$I2), g(x$H2), sep="\t")),
               paste0("raudenbush1985.", what, ".", m, ".expected"))
  }
}
subgroups <- function(file, yi, vi, groups, method) {
  lines <- "subgroup\tk\test\tse\tci_low\tci_high\ttau2\tI2"
  ests <- c(); ses <- c()
  for (x in unique(groups)) {
    s <- groups == x
    r <- rma(yi[s], vi[s], method=method, control=ctl)
    lines <- c(lines, paste(x, r$k, g(r$b), g(r$se), g(r$ci.lb), g(r$ci.ub), g(r$tau2), g(r$I2), sep="\t"))
    ests <- c(ests, r$b); ses <- c(ses, r$se)
  }
  mm <- rma(yi, vi, method=method, mods=~factor(groups), control=ctl)
  b <- rma(ests, sei=ses, method="FE")
  writeLines(c(lines, paste0("QM\t", g(mm$QM)), paste0("QM_df\t", mm$QMdf[1]), paste0("QM_p\t", g(mm$QMp)),
               paste0("Q_between\t", g(b$QE)), paste0("Q_between_df\t", b$k - 1), paste0("Q_between_p\t", g(b$QEp))),
             paste0(file, ".expected"))
}
moderator <- function(file, yi, vi, x, method) {
  r <- rma(yi, vi, mods=~x, method=method, control=ctl)
  writeLines(paste(c("b0","b0_se","b1","b1_se","b1_z","b1_p","QM","QM_p","QE","QE_df","QE_p","tau2","R2","k"),
                   c(g(c(r$b[1], r$se[1], r$b[2], r$se[2], r$zval[2], r$pval[2], r$QM, r$QMp, r$QE)), r$k - r$p, g(c(r$QEp, r$tau2, r$R2)), r$k), sep="\t"),
             paste0(file, ".expected"))
}
subgroups("raudenbush1985.subgroup.REML", rd$yi, rd$vi, rd$tester, "REML")
subgroups("raudenbush1985.subgroup.DL", rd$yi, rd$vi, rd$tester, "DL")
moderator("raudenbush1985.moderator.REML", rd$yi, rd$vi, rd$weeks, "REML")
moderator("raudenbush1985.moderator.DL", rd$yi, rd$vi, rd$weeks, "DL")
# The same file with gaps: no weeks for the first two studies, no tester for
# the third; those studies are left out of that analysis alone.
con <- file("raudenbush1985_gaps.csv", "wb")
weeks <- rd$weeks; weeks[1:2] <- NA
tester <- rd$tester; tester[3] <- ""
writeLines(c("study;yi;vi;weeks;tester", paste(rd$author, dk(rd$yi), dk(rd$vi), ifelse(is.na(weeks), "", weeks), tester, sep=";")), con, sep="\r\n")
close(con)
moderator("raudenbush1985_gaps.moderator.REML", rd$yi[-(1:2)], rd$vi[-(1:2)], rd$weeks[-(1:2)], "REML")
subgroups("raudenbush1985_gaps.subgroup.REML", rd$yi[-3], rd$vi[-3], rd$tester[-3], "REML")

# mixed_kinds.csv: one study of every kind (and a column no option reads).
# Each study's yi and vi by metafor's escalc where it has the rule, else by
# the published formula; then the pooled keys and the studies' table, by
# default and with --measure SMDH --binary probit --paired change. The
# figures are also printed for tests/test_meta_kinds.cpp.
J <- function(m) exp(lgamma(m / 2) - lgamma((m - 1) / 2)) / sqrt(m / 2)
luo <- function(q1, m, q3, n) (0.7 + 0.39 / n) * (q1 + q3) / 2 + (0.3 - 0.39 / n) * m
wan <- function(q1, q3, n) (q3 - q1) / (2 * qnorm((0.75 * n - 0.125) / (n + 0.25)))
mixed <- function(smdh, probit, change) {
  e <- list()
  add <- function(x) e[[length(e) + 1]] <<- c(x$yi[1], x$vi[1])
  add(escalc(if (smdh) "SMDH" else "SMD", m1i=10.5, sd1i=2.1, n1i=20, m2i=9.2, sd2i=2.5, n2i=22))
  add(escalc("SMDH", m1i=3, sd1i=0.5, n1i=8, m2i=5, sd2i=3, n2i=30))
  add(escalc("SMD", ti=-3.1, n1i=30, n2i=25))
  add(escalc("SMD", ti=-sqrt(9.3), n1i=15, n2i=18))
  add(escalc("SMD", ti=qt(1 - 0.03 / 2, 43), n1i=20, n2i=25))
  # point-biserial r (Borenstein et al. 2009, ch. 7), J at n - 2
  r <- 0.3; n <- 50; d <- 2 * r / sqrt(1 - r^2); vd <- 4 * ((1 - r^2)^2 / (n - 1)) / (1 - r^2)^3
  e[[length(e) + 1]] <- c(J(n - 2) * d, J(n - 2)^2 * vd)
  m2x2 <- if (probit) "OR2DN" else "OR2DL"
  add(escalc(m2x2, ai=135, bi=15, ci=40, di=10))
  add(escalc(m2x2, ai=0, bi=20, ci=5, di=15))
  # odds ratio with its 95 % CI, then the logit rule
  v <- ((log(5.2) - log(1.2)) / (2 * qnorm(0.975)))^2
  e[[length(e) + 1]] <- c(log(2.5) * sqrt(3) / pi, v * 3 / pi^2)
  add(escalc("SMD", ti=3.2 / ((5.9 - 0.5) / (2 * qt(0.975, 76))), n1i=40, n2i=38))
  add(escalc("SMD", ti=3.2 / 1.1, n1i=40, n2i=38))
  if (change) add(escalc("SMCC", m1i=23.5, m2i=20, sd1i=6, sd2i=5, ni=30, ri=0.5))
  else add(escalc("SMCR", m1i=23.5, m2i=20, sd1i=5, ni=30, ri=0.5))
  add(escalc("SMD", m1i=luo(42, 50, 61, 35), sd1i=wan(42, 61, 35), n1i=35,
             m2i=luo(38, 45, 55, 40), sd2i=wan(38, 55, 40), n2i=40))
  add(escalc("SMD", di=0.5, n1i=20, n2i=20))
  e[[length(e) + 1]] <- c(0.45, 1 / 18 + 1 / 22 + 0.45^2 / (2 * 40))
  e[[length(e) + 1]] <- c(0.3, 0.04)
  m <- do.call(rbind, e)
  list(yi=m[, 1], vi=m[, 2])
}
mixedLabels <- c("Means", "Unequal SDs", "t", "F", "p", "r", "2x2", "2x2, an empty cell", "OR with CI",
                 "MD with CI", "MD with SE", "Pre/post", "Medians", "d", "g", "yi and vi")
mixedSources <- c("means", "smdh", "t", "F", "p", "r", "2x2", "2x2", "or_ci", "md_ci", "md_se",
                  "prepost", "median_iqr", "d", "g", "yi_vi")
studiesTable <- function(file, yi, vi, sources) {
  r <- rma(yi, vi, method="REML", control=ctl); fe <- rma(yi, vi, method="FE")
  writeLines(c("study\tsource\tg\tvar_g\tci_low\tci_high\tw_fe\tw_re",
               paste(mixedLabels, sources, g(yi), g(vi), g(yi - qnorm(0.975) * sqrt(vi)),
                     g(yi + qnorm(0.975) * sqrt(vi)), g(weights(fe)), g(weights(r)), sep="\t")),
             paste0(file, ".expected"))
}
mk <- mixed(FALSE, FALSE, FALSE)
out("mixed_kinds.REML", mk$yi, mk$vi, "REML")
studiesTable("mixed_kinds.studies", mk$yi, mk$vi, mixedSources)
mo <- mixed(TRUE, TRUE, TRUE)
studiesTable("mixed_kinds.options.studies", mo$yi, mo$vi, replace(mixedSources, 1, "smdh"))
for (x in list(list("default", mk), list("SMDH, probit, change", mo))) {
  cat(x[[1]], "\n")
  cat(sprintf("  {%.15g, %.15g},\n", x[[2]]$yi, x[[2]]$vi), sep="")
  fe <- rma(x[[2]]$yi, x[[2]]$vi, method="FE")
  r <- rma(x[[2]]$yi, x[[2]]$vi, method="REML", control=ctl)
  cat(sprintf("  fe %.15g se %.15g  re %.15g se %.15g tau2 %.15g I2 %.15g Q %.15g\n",
              fe$b, fe$se, r$b, r$se, r$tau2, r$I2, r$QE))
}
